#include "site/web/chart.h"

#include <algorithm>

#include "site/core/html.h"
#include "site/web/chart_text.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

using chart::kWidth;
using chart::Num;

// Each band leaves room for a phone's letters (chart_text.h): a title's, the
// counts over the bars, the speeds under them, a name's row.
constexpr int kTitleBand = 42;  // a title's baseline at 32
constexpr int kCountBand = 34;
constexpr int kSpeedBand = 40;  // the speeds' baseline 28 below the bars
constexpr int kPanelHeight = 260;
constexpr int kNamePitch = 36;
constexpr int kLeft = 40;
constexpr int kMargin = 8;  // between the drawing's edge and a title or a name's bar

Markup Histogram(const Spread& s) {
  std::int64_t most = 1;
  for (const auto& [edge, count] : s.bars) most = std::max(most, count);
  const int width = std::max(s.bucket_width, 1);
  const int first = s.bars.empty() ? 0 : s.bars.front().first;
  const int last = s.bars.empty() ? 0 : s.bars.back().first;
  const int slots = (last - first) / width + 1;
  const double slot = (kWidth - kLeft - 20.0) / slots;
  const int base = kPanelHeight - kSpeedBand;
  const double tallest = base - kTitleBand - kCountBand;
  const chart::LabelSteps steps = chart::StepsFor(last, slot);
  Markup bars;
  for (const auto& [edge, count] : s.bars) {
    const int index = (edge - first) / width;
    const double x = kLeft + slot * index;
    const double h = tallest * static_cast<double>(count) / static_cast<double>(most);
    bars += Html("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#3a7bd5\"><title>{}–{} MHz: {}</title>"
                 "</rect>",
                 Num(x + 2), Num(base - h), Num(std::max(slot - 4, 1.0)), Num(h), edge, edge + s.bucket_width - 1,
                 Count(count, "machine", "machines"));
    bars += chart::CountLabel(count, x + slot / 2, base - h - 6, slot - 4);
    if (index % steps.wide == 0) bars += chart::NumberLabel(edge, x + slot / 2, base + 28, index % steps.phone != 0);
  }
  return Html("<g class=\"spread\"><text x=\"{}\" y=\"32\" class=\"title\">Machines by speed (MHz)</text>{}"
              "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#888\"/></g>",
              kMargin, bars, kLeft, base, kWidth - 20, base);
}

// Each name is written over its bar, which spans the drawing for the
// fastest: a phone's letters get the whole width for it.
Markup FastestNames(const Spread& s, int top) {
  const int fastest = s.fastest_names.empty() ? 1 : std::max(s.fastest_names.front().second, 1);
  const double room = kWidth - kMargin - chart::NumberWidth(fastest, chart::kSmallPhone) - 16;  // the rest for the speed
  Markup names;
  int y = kTitleBand;
  for (const auto& [name, speed] : s.fastest_names) {
    const double w = room * speed / fastest;
    // The name's own viewport clips it before the speed, whatever its letters' width.
    names += Html("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#f3b76b\"/>"
                  "<svg x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"><text x=\"0\" y=\"{}\" "
                  "dominant-baseline=\"central\" class=\"name\"><title>{}</title>{}</text></svg>"
                  "<text x=\"{}\" y=\"{}\" dominant-baseline=\"central\" text-anchor=\"end\" class=\"small\">{}</text>",
                  kMargin, y + 3, Num(w), kNamePitch - 6, kMargin + 6, y, Num(room - 12), kNamePitch, kNamePitch / 2,
                  name, Ellipsis(name, 36), kWidth - 4, y + kNamePitch / 2, speed);
    y += kNamePitch;
  }
  return Html("<g class=\"names\" transform=\"translate(0,{})\"><text x=\"{}\" y=\"32\" class=\"title\">Fastest "
              "processors (MHz)</text>{}</g>",
              top, kMargin, names);
}

}  // namespace

Markup SpreadChart(const Spread& spread) {
  if (spread.bars.empty()) return {};
  const int names_height = kTitleBand + kNamePitch * static_cast<int>(spread.fastest_names.size()) + 6;
  return Html("<svg class=\"chart\" viewBox=\"0 0 {} {}\" role=\"img\" aria-label=\"Spread of submitted speeds and "
              "the fastest processors\" xmlns=\"http://www.w3.org/2000/svg\">{}{}</svg>",
              kWidth, kPanelHeight + names_height, Histogram(spread), FastestNames(spread, kPanelHeight));
}

}  // namespace korvex::site
