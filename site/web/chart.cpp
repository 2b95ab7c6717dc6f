#include "site/web/chart.h"

#include <algorithm>

#include "site/core/html.h"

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

std::string Histogram(const Spread& s) {
  std::int64_t most = 1;
  for (const auto& [edge, count] : s.bars) most = std::max(most, count);
  const int first = s.bars.empty() ? 0 : s.bars.front().first;
  const int last = s.bars.empty() ? 0 : s.bars.back().first;
  const int slots = (last - first) / std::max(s.bucket_width, 1) + 1;
  const double slot = (kWidth - 60.0) / slots;
  std::string svg = "<g class=\"spread\"><text x=\"0\" y=\"18\" class=\"title\">Machines by speed (MHz)</text>";
  for (const auto& [edge, count] : s.bars) {
    const double x = 40 + slot * ((edge - first) / std::max(s.bucket_width, 1));
    const double h = (kPanelHeight - 60.0) * static_cast<double>(count) / static_cast<double>(most);
    const double y = kPanelHeight - 30 - h;
    svg += "<rect x=\"" + Num(x + 2) + "\" y=\"" + Num(y) + "\" width=\"" + Num(std::max(slot - 4, 1.0)) +
           "\" height=\"" + Num(h) + "\" fill=\"#3a7bd5\"><title>" + std::to_string(edge) + "–" +
           std::to_string(edge + s.bucket_width - 1) + " MHz: " + std::to_string(count) + "</title></rect>";
    svg += "<text x=\"" + Num(x + slot / 2) + "\" y=\"" + Num(y - 4) + "\" text-anchor=\"middle\" class=\"small\">" +
           std::to_string(count) + "</text>";
    svg += "<text x=\"" + Num(x + slot / 2) + "\" y=\"" + std::to_string(kPanelHeight - 14) +
           "\" text-anchor=\"middle\" class=\"small\">" + std::to_string(edge) + "</text>";
  }
  svg += "<line x1=\"40\" y1=\"" + std::to_string(kPanelHeight - 30) + "\" x2=\"" + std::to_string(kWidth - 20) +
         "\" y2=\"" + std::to_string(kPanelHeight - 30) + "\" stroke=\"#888\"/></g>";
  return svg;
}

std::string FastestNames(const Spread& s, int top) {
  const int fastest = s.fastest_names.empty() ? 1 : std::max(s.fastest_names.front().second, 1);
  std::string svg = "<g class=\"names\" transform=\"translate(0," + std::to_string(top) +
                    ")\"><text x=\"0\" y=\"18\" class=\"title\">Fastest processors (MHz)</text>";
  int y = 28;
  for (const auto& [name, speed] : s.fastest_names) {
    const double w = (kWidth - 330.0) * speed / fastest;
    // The label's own viewport clips it before the bars, whatever its letters' width.
    svg += "<svg x=\"0\" y=\"" + std::to_string(y) + "\" width=\"264\" height=\"" + std::to_string(kNamePitch) +
           "\"><text x=\"0\" y=\"16\" class=\"small\"><title>" +
           Html(name) + "</title>" + Html(Ellipsis(name, 36)) + "</text></svg>";
    svg += "<rect x=\"270\" y=\"" + std::to_string(y + 4) + "\" width=\"" + Num(w) +
           "\" height=\"16\" fill=\"#e08a1e\"/>";
    svg += "<text x=\"" + Num(276 + w) + "\" y=\"" + std::to_string(y + 16) + "\" class=\"small\">" +
           std::to_string(speed) + "</text>";
    y += kNamePitch;
  }
  return svg + "</g>";
}

}  // namespace

std::string SpreadChart(const Spread& spread) {
  if (spread.bars.empty()) return {};
  const int names_height = 34 + kNamePitch * static_cast<int>(spread.fastest_names.size());
  const int height = kPanelHeight + names_height;
  return "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(height) +
         "\" role=\"img\" aria-label=\"Spread of submitted speeds and the fastest processors\" "
         "xmlns=\"http://www.w3.org/2000/svg\">" +
         Histogram(spread) + FastestNames(spread, kPanelHeight) + "</svg>";
}

}  // namespace korvex::site
