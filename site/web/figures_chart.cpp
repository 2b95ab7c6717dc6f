#include "site/web/figures_chart.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "site/core/html.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

constexpr int kWidth = 720;
constexpr int kPlotHeight = 180;
constexpr int kLeft = 40;
constexpr int kBottom = 46;  // the speeds under the bars, then the axis title
constexpr std::array<const char*, 2> kColours{"#3a7bd5", "#e08a1e"};

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

Markup SpeedHistogram(const std::vector<HistogramSeries>& series, std::optional<int> mark) {
  // One scale for every series: the bars span the slowest to the fastest of all.
  int low = 0;
  int high = 0;
  bool any = false;
  for (const auto& s : series) {
    if (s.speeds.empty()) continue;
    low = any ? std::min(low, s.speeds.front().speed) : s.speeds.front().speed;
    high = any ? std::max(high, s.speeds.back().speed) : s.speeds.back().speed;
    any = true;
  }
  if (!any) return {};
  if (mark) {
    low = std::min(low, *mark);
    high = std::max(high, *mark);
  }
  std::vector<SpeedBars> bars;
  std::int64_t most = 1;
  for (const auto& s : series) {
    bars.push_back(BarsOf(s.speeds, low, high));
    for (const auto count : bars.back().bars) most = std::max(most, count);
  }
  const SpeedBars& grid = bars.front();
  const double slot = (kWidth - kLeft - 20.0) / static_cast<double>(grid.bars.size());
  const double bar = std::max((slot - 4) / static_cast<double>(series.size()), 1.0);
  const int legend = series.size() > 1 ? 20 : 0;
  const int height = legend + kPlotHeight + kBottom;
  const int base = legend + kPlotHeight;

  Markup drawn;
  for (std::size_t k = 0; k < series.size() && legend > 0; ++k) {
    const double x = kLeft + 300.0 * static_cast<double>(k);
    drawn += Html("<rect x=\"{}\" y=\"4\" width=\"12\" height=\"12\" fill=\"{}\"/><svg x=\"{}\" y=\"0\" width=\"270\" "
                  "height=\"20\"><text x=\"0\" y=\"14\" class=\"small\"><title>{}</title>{}</text></svg>",
                  Num(x), kColours[k % kColours.size()], Num(x + 18), series[k].label, Ellipsis(series[k].label, 40));
  }
  for (std::size_t i = 0; i < grid.bars.size(); ++i) {
    const int edge = grid.first_edge + static_cast<int>(i) * grid.width;
    const double x = kLeft + slot * static_cast<double>(i);
    for (std::size_t k = 0; k < bars.size(); ++k) {
      const std::int64_t count = bars[k].bars[i];
      if (count == 0) continue;
      const double h = (kPlotHeight - 30.0) * static_cast<double>(count) / static_cast<double>(most);
      const double bx = x + 2 + bar * static_cast<double>(k);
      drawn += Html("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>{}–{} MHz: {}</title></rect>"
                    "<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" class=\"small\">{}</text>",
                    Num(bx), Num(base - h), Num(bar), Num(h), kColours[k % kColours.size()], edge,
                    edge + grid.width - 1, Count(count, "machine", "machines"), Num(bx + bar / 2), Num(base - h - 4),
                    count);
    }
    drawn += Html("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" class=\"small\">{}</text>", Num(x + slot / 2),
                  base + 16, edge);
  }
  drawn += Html("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#888\"/><text x=\"{}\" y=\"{}\" "
                "text-anchor=\"middle\" class=\"axis\">Speed (MHz); bar heights: machines</text>",
                kLeft, base, kWidth - 20, base, (kWidth + kLeft) / 2, base + 38);
  if (mark) {
    const double x = kLeft + slot * (static_cast<double>(*mark - grid.first_edge) / grid.width);
    drawn += Html("<line class=\"mark\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#c0392b\" stroke-width=\"2\"/>"
                  "<text x=\"{}\" y=\"{}\" class=\"small\" fill=\"#c0392b\">this machine: {} MHz</text>",
                  Num(x), legend + 14, Num(x), base, Num(x + 4), legend + 12, *mark);
  }
  return Html("<svg class=\"chart\" viewBox=\"0 0 {} {}\" role=\"img\" aria-label=\"Machines by speed (MHz)\" "
              "xmlns=\"http://www.w3.org/2000/svg\">{}</svg>",
              kWidth, height, drawn);
}

}  // namespace korvex::site
