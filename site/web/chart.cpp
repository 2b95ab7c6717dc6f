#include "site/web/chart.h"

#include <algorithm>

#include "site/core/html.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

constexpr int kWidth = 720;
constexpr int kPanelHeight = 200;
constexpr int kNamePitch = 24;  // room for the larger letters a phone is given

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

Markup Histogram(const Spread& s) {
  std::int64_t most = 1;
  for (const auto& [edge, count] : s.bars) most = std::max(most, count);
  const int first = s.bars.empty() ? 0 : s.bars.front().first;
  const int last = s.bars.empty() ? 0 : s.bars.back().first;
  const int slots = (last - first) / std::max(s.bucket_width, 1) + 1;
  const double slot = (kWidth - 60.0) / slots;
  Markup bars;
  for (const auto& [edge, count] : s.bars) {
    const double x = 40 + slot * ((edge - first) / std::max(s.bucket_width, 1));
    const double h = (kPanelHeight - 60.0) * static_cast<double>(count) / static_cast<double>(most);
    const double y = kPanelHeight - 30 - h;
    bars += Html("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#3a7bd5\"><title>{}–{} MHz: {}</title>"
                 "</rect><text x=\"{}\" y=\"{}\" text-anchor=\"middle\" class=\"small\">{}</text>"
                 "<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" class=\"small\">{}</text>",
                 Num(x + 2), Num(y), Num(std::max(slot - 4, 1.0)), Num(h), edge, edge + s.bucket_width - 1,
                 Count(count, "machine", "machines"), Num(x + slot / 2), Num(y - 4), count, Num(x + slot / 2),
                 kPanelHeight - 14, edge);
  }
  return Html("<g class=\"spread\"><text x=\"0\" y=\"18\" class=\"title\">Machines by speed (MHz)</text>{}"
              "<line x1=\"40\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#888\"/></g>",
              bars, kPanelHeight - 30, kWidth - 20, kPanelHeight - 30);
}

Markup FastestNames(const Spread& s, int top) {
  const int fastest = s.fastest_names.empty() ? 1 : std::max(s.fastest_names.front().second, 1);
  Markup names;
  int y = 28;
  for (const auto& [name, speed] : s.fastest_names) {
    const double w = (kWidth - 330.0) * speed / fastest;
    // The label's own viewport clips it before the bars, whatever its letters' width.
    names += Html("<svg x=\"0\" y=\"{}\" width=\"264\" height=\"{}\"><text x=\"0\" y=\"16\" class=\"small\"><title>{}"
                  "</title>{}</text></svg><rect x=\"270\" y=\"{}\" width=\"{}\" height=\"16\" fill=\"#e08a1e\"/>"
                  "<text x=\"{}\" y=\"{}\" class=\"small\">{}</text>",
                  y, kNamePitch, name, Ellipsis(name, 36), y + 4, Num(w), Num(276 + w), y + 16, speed);
    y += kNamePitch;
  }
  return Html("<g class=\"names\" transform=\"translate(0,{})\"><text x=\"0\" y=\"18\" class=\"title\">Fastest "
              "processors (MHz)</text>{}</g>",
              top, names);
}

}  // namespace

Markup SpreadChart(const Spread& spread) {
  if (spread.bars.empty()) return {};
  const int names_height = 34 + kNamePitch * static_cast<int>(spread.fastest_names.size());
  return Html("<svg class=\"chart\" viewBox=\"0 0 {} {}\" role=\"img\" aria-label=\"Spread of submitted speeds and "
              "the fastest processors\" xmlns=\"http://www.w3.org/2000/svg\">{}{}</svg>",
              kWidth, kPanelHeight + names_height, Histogram(spread), FastestNames(spread, kPanelHeight));
}

}  // namespace korvex::site
