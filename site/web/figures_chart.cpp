#include "site/web/figures_chart.h"

#include <algorithm>
#include <array>

#include "site/core/html.h"
#include "site/web/chart_text.h"

namespace korvex::site {
namespace {

using chart::kWidth;
using chart::Num;

// Each band leaves room for a phone's letters (chart_text.h).
constexpr int kPlotHeight = 180;  // the counts over the bars, then the bars
constexpr int kLeft = 40;
constexpr int kTallest = kPlotHeight - 40;  // the room above it for its count
constexpr int kBottom = 74;  // the speeds under the bars, then the axis title
constexpr int kLegendBand = 36;
constexpr int kMarkBand = 40;
constexpr std::array<const char*, 2> kColours{"#3a7bd5", "#e08a1e"};

}  // namespace

std::string SpeedHistogram(const std::vector<HistogramSeries>& series, std::optional<int> mark) {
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
  const int legend = series.size() > 1 ? kLegendBand : 0;
  const int top = legend + (mark ? kMarkBand : 0);
  const int height = top + kPlotHeight + kBottom;
  const int base = top + kPlotHeight;
  const int last_edge = grid.first_edge + static_cast<int>(grid.bars.size() - 1) * grid.width;
  const chart::LabelSteps steps = chart::StepsFor(last_edge, slot);

  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"Machines by speed (MHz)\" xmlns=\"http://www.w3.org/2000/svg\">";
  for (std::size_t k = 0; k < series.size() && legend > 0; ++k) {
    const double x = kLeft + 300.0 * static_cast<double>(k);
    svg += "<rect x=\"" + Num(x) + "\" y=\"10\" width=\"16\" height=\"16\" fill=\"" + kColours[k % kColours.size()] +
           "\"/><svg x=\"" + Num(x + 22) + "\" y=\"0\" width=\"270\" height=\"" + std::to_string(kLegendBand) +
           "\"><text x=\"0\" y=\"18\" dominant-baseline=\"central\" class=\"small\"><title>" + Html(series[k].label) +
           "</title>" + Html(Ellipsis(series[k].label, 40)) + "</text></svg>";
  }
  for (std::size_t i = 0; i < grid.bars.size(); ++i) {
    const int edge = grid.first_edge + static_cast<int>(i) * grid.width;
    const double x = kLeft + slot * static_cast<double>(i);
    for (std::size_t k = 0; k < bars.size(); ++k) {
      const std::int64_t count = bars[k].bars[i];
      if (count == 0) continue;
      const double h = kTallest * static_cast<double>(count) / static_cast<double>(most);
      const double bx = x + 2 + bar * static_cast<double>(k);
      svg += "<rect x=\"" + Num(bx) + "\" y=\"" + Num(base - h) + "\" width=\"" + Num(bar) + "\" height=\"" + Num(h) +
             "\" fill=\"" + kColours[k % kColours.size()] + "\"><title>" + std::to_string(edge) + "–" +
             std::to_string(edge + grid.width - 1) + " MHz: " + std::to_string(count) + "</title></rect>";
      svg += chart::CountLabel(count, bx + bar / 2, base - h - 6, bar);
    }
    const int index = static_cast<int>(i);
    if (index % steps.wide == 0) svg += chart::NumberLabel(edge, x + slot / 2, base + 28, index % steps.phone != 0);
  }
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(base) + "\" x2=\"" +
         std::to_string(kWidth - 20) + "\" y2=\"" + std::to_string(base) + "\" stroke=\"#888\"/>";
  svg += "<text x=\"" + std::to_string((kWidth + kLeft) / 2) + "\" y=\"" + std::to_string(base + 64) +
         "\" text-anchor=\"middle\" class=\"axis\">Speed (MHz); bar heights: machines</text>";
  if (mark) {
    const double x = kLeft + slot * (static_cast<double>(*mark - grid.first_edge) / grid.width);
    // Its words stand on the side of the line where the drawing has room for them.
    const bool left = x > kWidth / 2;
    svg += "<line class=\"mark\" x1=\"" + Num(x) + "\" y1=\"" + std::to_string(legend + 8) + "\" x2=\"" + Num(x) +
           "\" y2=\"" + std::to_string(base) + "\" stroke=\"#c0392b\" stroke-width=\"2\"/><text x=\"" +
           Num(left ? x - 6 : x + 6) + "\" y=\"" + std::to_string(legend + 30) + "\"" +
           (left ? " text-anchor=\"end\"" : "") + " class=\"small\" fill=\"#c0392b\">this machine: " +
           std::to_string(*mark) + " MHz</text>";
  }
  return svg + "</svg>";
}

}  // namespace korvex::site
