#pragma once
// Histograms of processors' speeds, drawn on the server as SVG (no script):
// one processor's, with a machine's place marked, or several on one scale.

#include <optional>
#include <string>
#include <vector>

#include "site/core/figures.h"
#include "site/web/markup.h"

namespace korvex::site {

struct HistogramSeries {
  std::string label;  // shown in the legend when there are several
  SpeedCounts speeds;
};

// Empty when no series has a machine. `mark`: a speed to point at.
Markup SpeedHistogram(const std::vector<HistogramSeries>& series, std::optional<int> mark = std::nullopt);

}  // namespace korvex::site
