/*
 * Formats chart numbers and estimates their width from the digit count, so that labels can be
 * thinned out or dropped before anything is drawn. Each estimate is made for the wide window's
 * letters and again for the phone's.
 */
#include "site/web/chart_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvex::site::chart {
namespace {

constexpr double kDigitEm = 0.64;
constexpr double kGap = 8;  // between two labels side by side

int Step(double label, double slot) { return std::max(1, static_cast<int>(std::ceil((label + kGap) / slot))); }

}  // namespace

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

double NumberWidth(long long n, double size) {
  return static_cast<double>(std::to_string(n).size()) * kDigitEm * size;
}

// For a widest speed of 3000 and slots of 20, the labels need 36.16 and 74.56 units with the gap,
// so the steps are 2 and 4. A phone step of 5 would be rounded up to 6, because a phone only hides
// labels that were written.
LabelSteps StepsFor(long long widest, double slot) {
  const int wide = Step(NumberWidth(widest, kSmall), slot);
  const int phone = Step(NumberWidth(widest, kSmallPhone), slot);
  return {wide, wide * ((phone + wide - 1) / wide)};
}

Markup NumberLabel(long long n, double x, double y, bool minor) {
  return minor ? Html("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" class=\"small minor\">{}</text>", Num(x), Num(y), n)
               : Html("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" class=\"small\">{}</text>", Num(x), Num(y), n);
}

Markup CountLabel(long long count, double x, double y, double room) {
  if (NumberWidth(count, kSmall) > room) return {};
  return NumberLabel(count, x, y, NumberWidth(count, kSmallPhone) > room);
}

}  // namespace korvex::site::chart
