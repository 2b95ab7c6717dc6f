#pragma once
// The letters of the charts, in the units of their drawings, 720 wide. A
// wide window shows a drawing at about its own size, a phone of 320 to 440
// pixels at 0.42 to 0.59 of it: the style sheet (assets.cpp) gives the
// letters 26 units there (11 to 15 pixels), 18 up to 640 pixels, 11 beyond,
// and hides below 640 pixels the labels marked minor, those that a phone's
// letters have no room for.

#include <string>

#include "site/web/markup.h"

namespace korvex::site::chart {

constexpr int kWidth = 720;
constexpr double kSmall = 11;       // .chart .small on a wide window
constexpr double kSmallPhone = 26;  // and at most, on a phone

// A coordinate as the drawing writes it.
std::string Num(double v);

// How wide a number's digits are at `size`: digits are as wide as one
// another in each font the pages name, and at most 0.64 em (DejaVu Sans's;
// Noto Sans's are 0.57).
double NumberWidth(long long n, double size);

// Which bars of a row of `slot`-wide bars get the speed under them written,
// when the widest speed is `widest`: every `wide`-th on a wide window, every
// `phone`-th (a multiple of `wide`) on a phone.
struct LabelSteps {
  int wide;
  int phone;
};
LabelSteps StepsFor(long long widest, double slot);

// A number in small letters, centred on `x` at baseline `y`.
Markup NumberLabel(long long n, double x, double y, bool minor);

// A count written above its bar, which is `room` wide: empty when it does
// not fit there even in a wide window's letters, minor when a phone's do not.
Markup CountLabel(long long count, double x, double y, double room);

}  // namespace korvex::site::chart
