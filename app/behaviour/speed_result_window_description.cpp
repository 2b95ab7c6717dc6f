/*
 * Lays out the texts of the result window as plain data, with no toolkit calls. Horizontal places
 * are fixed here against the client width, while the vertical ones come from the Rows passed in,
 * so the same texts serve both row layouts. Boxes whose text is empty are places for what is known
 * only at run time.
 */
#include "app/behaviour/speed_result_window_description.h"

#include "app/behaviour/palette.h"

namespace korvex::app::speed_result_window {

using layout::Align;

namespace {

// Sizes in pixels, so they go in the pixels field of TextStyle and not in points.
constexpr int kSpeedFontPixels = 19;
constexpr int kQuestionFontPixels = 13;
constexpr int kCoreClockFontPixels = 11;

}  // namespace

layout::Text VerdictText() {
  return {"lblTip", kVerdictNumber, {74, 14, 361, 29}, "", {.colour = palette::kWhite, .wrap = true}};
}

std::vector<layout::Text> WindowTexts(const Rows& rows) {
  // The three parts of the speed line share one top and height, so they stay level whichever rows
  // are passed.
  const auto speed_line = [&rows](int x, int width) { return layout::Box{x, rows.speed_top, width, rows.speed_height}; };
  // Leaves 6 pixels free on each side: 508 - 12 = 496, starting at x = 6.
  const int wide = kClient.width - 12;
  // The speed box starts at (508 - 221) / 2 = 143, rounded down, and ends at 364. The left arrows
  // end at 33 + 104 = 137 and the right ones start at 370, which leaves a gap of 6 pixels on both
  // sides.
  return {
      {"lblArrowLeft", kArrowLeftNumber, speed_line(33, 104), "<<<<<",
       {.pixels = kSpeedFontPixels, .bold = true, .align = Align::Right}},
      {"lblSpeed", kSpeedNumber, speed_line((kClient.width - 221) / 2, 221), "",
       {.pixels = kSpeedFontPixels, .bold = true, .align = Align::Centre}},
      {"lblArrowRight", kArrowRightNumber, speed_line(370, 104), ">>>>>", {.pixels = kSpeedFontPixels, .bold = true}},
      {"lblCoreClock", kCoreClockNumber, rows.core_clock, "",
       {.pixels = kCoreClockFontPixels, .align = Align::Centre}},
      {"Label1", kQuestionNumber, {6, rows.question_top, wide, rows.question_height},
       "Have you got the hottest CPU speed on the block?",
       {.pixels = kQuestionFontPixels, .bold = true, .colour = palette::kRed, .align = Align::Centre}},
      {"lblScoreSubmit", kSubmitHintNumber, {14, rows.hint_top, kClient.width - 28, rows.hint_height},
       "Click the button below to see how your CPU compares in the worldwide CPU scores table. Also view other "
       "people's scores and see if your CPU is hot... or not!",
       {.align = Align::Centre, .wrap = true}},
  };
}

layout::Text BandwidthLinkText(const Rows& rows) {
  return {"lblSponsor", kBandwidthLinkNumber, {6, rows.bandwidth_link_top, kClient.width - 12, 16},
          "Now you've checked your CPU, why not check your bandwidth? Click below ",
          {.bold = true, .colour = palette::kBlue, .align = Align::Centre}};
}

}  // namespace korvex::app::speed_result_window
