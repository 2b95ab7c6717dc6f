// The windows' scale and place on screens they fit at their dpi and on
// screens they do not: 200 % on 1280 x 1024 is the case users meet.

#include <gtest/gtest.h>

#include "app/win32/screen_fit.h"

namespace korvex::test {
namespace {

using win32::FittingDpi;
using win32::PlaceInWorkArea;

constexpr SIZE kLargest{508, 513};  // the widest and the tallest window
constexpr SIZE kFrame{4, 43};       // borders and title bar at 192 dpi under Wine

TEST(ScreenFit, TheScreensDpiWhereTheWindowsFitAndTheLargestThatFitsWhereNot) {
  struct Case {
    int screen_dpi;
    SIZE work;
    int expected;
  };
  const Case cases[] = {
      {96, {1280, 1024}, 96},   // fits as it is
      {144, {1280, 1024}, 144},
      {192, {1920, 1200}, 192},
      {192, {1280, 1024}, 183},  // 513 x 2 = 1026 client pixels alone: too tall
      {192, {1280, 984}, 176},   // less a taskbar
      {96, {1024, 500}, 85},     // too small even at 100 %
      {192, {1000, 2000}, 188},  // too narrow: width decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen_dpi << " dpi on " << c.work.cx << " x " << c.work.cy);
    const int dpi = FittingDpi(c.screen_dpi, kLargest, kFrame, c.work);
    EXPECT_EQ(dpi, c.expected);
    EXPECT_LE(MulDiv(kLargest.cx, dpi, 96) + kFrame.cx, c.work.cx);
    EXPECT_LE(MulDiv(kLargest.cy, dpi, 96) + kFrame.cy, c.work.cy);
  }
}

TEST(ScreenFit, AWindowIsCentredInTheWorkAreaAndWhollyOnIt) {
  struct Case {
    SIZE frame;
    RECT work;
    RECT expected;
  };
  const Case cases[] = {
      {{400, 300}, {0, 0, 1280, 1024}, {440, 362, 840, 662}},
      {{400, 300}, {0, 40, 1280, 1024}, {440, 382, 840, 682}},  // a taskbar at the top
      {{1280, 1024}, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},  // exactly the work area
      {{400, 300}, {-1280, 0, 0, 1024}, {-840, 362, -440, 662}},  // a screen left of the primary
      // Larger than the work area: the title bar and left edge stay on it.
      {{1400, 1100}, {0, 0, 1280, 1024}, {0, 0, 1400, 1100}},
  };
  for (const Case& c : cases) {
    const RECT placed = PlaceInWorkArea(c.frame, c.work);
    EXPECT_EQ(placed.left, c.expected.left);
    EXPECT_EQ(placed.top, c.expected.top);
    EXPECT_EQ(placed.right, c.expected.right);
    EXPECT_EQ(placed.bottom, c.expected.bottom);
  }
}

}  // namespace
}  // namespace korvex::test
