/*
 * Draws speed counts as one SVG bar chart, with a group of bars for each speed range and one bar
 * per series in it. A first pass finds the common speed range, BarsOf then sorts each series into
 * bars over that range, and the highest count sets the vertical scale. The drawing is stacked from
 * the top: legend, mark band, plot, speeds and axis title, the first two taking room only when
 * used.
 */
#include "site/web/figures_chart.h"

#include <algorithm>
#include <array>

#include "site/core/html.h"
#include "site/web/chart_text.h"
#include "site/web/pages.h"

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
// Taken modulo their number, so a third series would get the first colour again.
constexpr std::array<const char*, 2> kColours{"#3a7bd5", "#e08a1e"};

}  // namespace

Markup SpeedHistogram(const std::vector<HistogramSeries>& series, std::optional<int> mark) {
  // One scale for every series: the bars span the slowest to the fastest of all.
  int low = 0;
  int high = 0;
  bool any = false;
  for (const auto& s : series) {
    if (s.speeds.empty()) continue;
    // Reads only the ends of the list, so the speeds must come in ascending order. `any` keeps the
    // initial zeros from counting as a speed.
    low = any ? std::min(low, s.speeds.front().speed) : s.speeds.front().speed;
    high = any ? std::max(high, s.speeds.back().speed) : s.speeds.back().speed;
    any = true;
  }
  if (!any) return {};
  if (mark) {
    // Widening the range before the bars are made gives a mark outside all the counted speeds a
    // place on the axis.
    low = std::min(low, *mark);
    high = std::max(high, *mark);
  }
  std::vector<SpeedBars> bars;
  // Starts at 1 because the bar heights are divided by it.
  std::int64_t most = 1;
  for (const auto& s : series) {
    bars.push_back(BarsOf(s.speeds, low, high));
    for (const auto count : bars.back().bars) most = std::max(most, count);
  }
  // The first series' edges serve for all. This holds because each BarsOf call gets the same low
  // and high; the loops below index every series by this grid.
  const SpeedBars& grid = bars.front();
  const double slot = (kWidth - kLeft - 20.0) / static_cast<double>(grid.bars.size());
  // Leaves 2 units free at each side of a slot: a slot of 60 with two series gives bars of 28. A
  // series without machines still keeps its place, so colours and positions stay the same in each
  // slot.
  const double bar = std::max((slot - 4) / static_cast<double>(series.size()), 1.0);
  const int legend = series.size() > 1 ? kLegendBand : 0;
  const int top = legend + (mark ? kMarkBand : 0);
  const int height = top + kPlotHeight + kBottom;
  const int base = top + kPlotHeight;
  const int last_edge = grid.first_edge + static_cast<int>(grid.bars.size() - 1) * grid.width;
  const chart::LabelSteps steps = chart::StepsFor(last_edge, slot);

  Markup drawn;
  for (std::size_t k = 0; k < series.size() && legend > 0; ++k) {
    const double x = kLeft + 300.0 * static_cast<double>(k);
    // The inner svg clips a label that is too wide before it reaches the next entry, 300 units on;
    // the title keeps the full text.
    drawn += Html("<rect x=\"{}\" y=\"10\" width=\"16\" height=\"16\" fill=\"{}\"/><svg x=\"{}\" y=\"0\" "
                  "width=\"270\" height=\"{}\"><text x=\"0\" y=\"18\" dominant-baseline=\"central\" "
                  "class=\"small\"><title>{}</title>{}</text></svg>",
                  Num(x), kColours[k % kColours.size()], Num(x + 22), kLegendBand, series[k].label,
                  Ellipsis(series[k].label, 40));
  }
  for (std::size_t i = 0; i < grid.bars.size(); ++i) {
    const int edge = grid.first_edge + static_cast<int>(i) * grid.width;
    const double x = kLeft + slot * static_cast<double>(i);
    for (std::size_t k = 0; k < bars.size(); ++k) {
      const std::int64_t count = bars[k].bars[i];
      if (count == 0) continue;
      // With a highest count of 7, a count of 3 is 140 * 3 / 7 = 60 units high.
      const double h = kTallest * static_cast<double>(count) / static_cast<double>(most);
      const double bx = x + 2 + bar * static_cast<double>(k);
      drawn += Html("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>{}–{} MHz: {}</title></rect>",
                    Num(bx), Num(base - h), Num(bar), Num(h), kColours[k % kColours.size()], edge,
                    edge + grid.width - 1, Count(count, "machine", "machines"));
      drawn += chart::CountLabel(count, bx + bar / 2, base - h - 6, bar);
    }
    const int index = static_cast<int>(i);
    // With steps of 2 and 4, index 2 gets a label flagged as one the phone step skips, index 4 an
    // unflagged one, and index 3 none.
    if (index % steps.wide == 0) drawn += chart::NumberLabel(edge, x + slot / 2, base + 28, index % steps.phone != 0);
  }
  drawn += Html("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#888\"/><text x=\"{}\" y=\"{}\" "
                "text-anchor=\"middle\" class=\"axis\">Speed (MHz); bar heights: machines</text>",
                kLeft, base, kWidth - 20, base, (kWidth + kLeft) / 2, base + 64);
  if (mark) {
    // The mark falls in proportion within its slot: with a first edge of 2000, a width of 100 and
    // slots of 50, 2150 MHz stands 1.5 slots in, at 40 + 75 = 115.
    const double x = kLeft + slot * (static_cast<double>(*mark - grid.first_edge) / grid.width);
    // Its words stand on the side of the line where the drawing has room for them.
    const bool left = x > kWidth / 2;
    const Markup line = Html("<line class=\"mark\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#c0392b\" "
                             "stroke-width=\"2\"/>",
                             Num(x), legend + 8, Num(x), base);
    drawn += line;
    drawn += left ? Html("<text x=\"{}\" y=\"{}\" text-anchor=\"end\" class=\"small\" fill=\"#c0392b\">this machine: "
                         "{} MHz</text>",
                         Num(x - 6), legend + 30, *mark)
                  : Html("<text x=\"{}\" y=\"{}\" class=\"small\" fill=\"#c0392b\">this machine: {} MHz</text>",
                         Num(x + 6), legend + 30, *mark);
  }
  return Html("<svg class=\"chart\" viewBox=\"0 0 {} {}\" role=\"img\" aria-label=\"Machines by speed (MHz)\" "
              "xmlns=\"http://www.w3.org/2000/svg\">{}</svg>",
              kWidth, height, drawn);
}

}  // namespace korvex::site
