#pragma once
// How a window keeps a text whole in a font other than the one it was laid
// out for: the text keeps its box (the window keeps its size) and its font
// steps down until the text fits. Each front end measures in its own toolkit
// and asks this rule for the size.

#include <functional>

namespace korvex::app::layout {

// Font sizes in whatever unit the front end counts in (tenths of a point,
// pixels); `step` is the least change it can draw.
struct FontSteps {
  int wanted;
  int smallest;  // where stepping stops: smaller would no longer be legible
  int step;
};

// The largest of wanted, wanted - step, ... (no smaller than smallest) at
// which `fits` holds; the last of them when none does, as a text clipped at
// a still legible size is better than one too small to read.
int FittingFontSize(const FontSteps& steps, const std::function<bool(int size)>& fits);

// The smallest a fitted text becomes, as a share of its wanted size: about
// 6 points for the 8-point window font.
inline constexpr int kSmallestPercent = 75;

}  // namespace korvex::app::layout
