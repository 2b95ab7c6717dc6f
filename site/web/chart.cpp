#include "site/web/chart.h"

#include <algorithm>

#include "site/core/html.h"
#include "site/web/chart_text.h"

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

std::string Title(const char* text) {
  return "<text x=\"" + std::to_string(kMargin) + "\" y=\"32\" class=\"title\">" + std::string(text) + "</text>";
}

std::string Histogram(const Spread& s) {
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
  std::string svg = "<g class=\"spread\">" + Title("Machines by speed (MHz)");
  for (const auto& [edge, count] : s.bars) {
    const int index = (edge - first) / width;
    const double x = kLeft + slot * index;
    const double h = tallest * static_cast<double>(count) / static_cast<double>(most);
    svg += "<rect x=\"" + Num(x + 2) + "\" y=\"" + Num(base - h) + "\" width=\"" + Num(std::max(slot - 4, 1.0)) +
           "\" height=\"" + Num(h) + "\" fill=\"#3a7bd5\"><title>" + std::to_string(edge) + "–" +
           std::to_string(edge + s.bucket_width - 1) + " MHz: " + std::to_string(count) + "</title></rect>";
    svg += chart::CountLabel(count, x + slot / 2, base - h - 6, slot - 4);
    if (index % steps.wide == 0) svg += chart::NumberLabel(edge, x + slot / 2, base + 28, index % steps.phone != 0);
  }
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(base) + "\" x2=\"" +
         std::to_string(kWidth - 20) + "\" y2=\"" + std::to_string(base) + "\" stroke=\"#888\"/></g>";
  return svg;
}

// Each name is written over its bar, which spans the drawing for the
// fastest: a phone's letters get the whole width for it.
std::string FastestNames(const Spread& s, int top) {
  const int fastest = s.fastest_names.empty() ? 1 : std::max(s.fastest_names.front().second, 1);
  const double room = kWidth - kMargin - chart::NumberWidth(fastest, chart::kSmallPhone) - 16;  // the rest for the speed
  std::string svg = "<g class=\"names\" transform=\"translate(0," + std::to_string(top) + ")\">" +
                    Title("Fastest processors (MHz)");
  int y = kTitleBand;
  for (const auto& [name, speed] : s.fastest_names) {
    const double w = room * speed / fastest;
    svg += "<rect x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" + Num(w) + "\" height=\"" +
           std::to_string(kNamePitch - 6) + "\" fill=\"#f3b76b\"/>";
    // The name's own viewport clips it before the speed, whatever its letters' width.
    svg += "<svg x=\"" + std::to_string(kMargin + 6) + "\" y=\"" + std::to_string(y) + "\" width=\"" + Num(room - 12) + "\" height=\"" +
           std::to_string(kNamePitch) + "\"><text x=\"0\" y=\"" + std::to_string(kNamePitch / 2) +
           "\" dominant-baseline=\"central\" class=\"name\"><title>" + Html(name) + "</title>" +
           Html(Ellipsis(name, 36)) + "</text></svg>";
    svg += "<text x=\"" + std::to_string(kWidth - 4) + "\" y=\"" + std::to_string(y + kNamePitch / 2) +
           "\" dominant-baseline=\"central\" text-anchor=\"end\" class=\"small\">" + std::to_string(speed) + "</text>";
    y += kNamePitch;
  }
  return svg + "</g>";
}

}  // namespace

std::string SpreadChart(const Spread& spread) {
  if (spread.bars.empty()) return {};
  const int names_height = kTitleBand + kNamePitch * static_cast<int>(spread.fastest_names.size()) + 6;
  const int height = kPanelHeight + names_height;
  return "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(height) +
         "\" role=\"img\" aria-label=\"Spread of submitted speeds and the fastest processors\" "
         "xmlns=\"http://www.w3.org/2000/svg\">" +
         Histogram(spread) + FastestNames(spread, kPanelHeight) + "</svg>";
}

}  // namespace korvex::site
