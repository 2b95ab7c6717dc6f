/*
 * Lays out the main window's texts as plain records, grouped by the surface each is placed on. The
 * boxes are fixed numbers that have to agree with the panels and buttons declared beside them, so
 * moving one of those usually means moving its texts too.
 */
#include "app/behaviour/main_window_description.h"

#include "app/behaviour/palette.h"

namespace korvex::app::main_window {

using layout::Align;

std::vector<layout::Text> WindowTexts() {
  // The arrows and hints at 394 and 434 share the top and the height of 32 of the two buttons they
  // point to; a button ends at 12 + 160 = 172 and its arrow starts at 178.
  return {
      {"lblOstrel", kProductNameNumber, {4, 50, 62, 14}, "Korvex", {.points = 7, .bold = true, .align = Align::Centre}},
      {"lblInfoa3", kIntroductionNumber, {70, 32, 323, 56},
       "Wouldn't it be nice to know how fast your processor really IS running?  Have you really just bought a "
       "super-fast 8 Ghz Intel Core 2 Duo or AMD Phenom?  Or have you been sold a speedless imposter?",
       {.wrap = true, .from_top = true}},
      {"lblSpeedTest", kTaglineNumber, {6, 100, 389, 16}, "Get the low-down on your processor speed here!",
       {.bold = true, .colour = palette::kBlue, .align = Align::Centre}},
      {"lblInfo", kExclusiveAccessNumber, {76, 190, 317, 48},
       "Remember, for the most accurate speed test, I need exclusive access to your CPU.  So please close all "
       "other applications.",
       {.wrap = true}},
      {"lblArrowTest", 0, {178, 394, 18, 32}, "<-", {.bold = true, .colour = palette::kRed}},
      {"lblInstructTestSpeed", kTestHintNumber, {198, 394, 195, 32}, "Click here to start your speed test",
       {.bold = true, .colour = palette::kRed, .wrap = true}},
      {"lblArrowScores", 0, {178, 434, 18, 32}, "<-", {.bold = true}},
      {"lblViewScores", kScoresHintNumber, {198, 434, 195, 32}, "Click here to view other people's CPU scores",
       {.wrap = true}},
  };
}

layout::Text TitleText() {
  // Inset by one pixel on each side, 321 by 20 in the 323 by 22 panel, so the label leaves the
  // panel's edge uncovered.
  return {"lblAtivaBold", kTitleNumber, {1, 1, kTitlePanel.width - 2, kTitlePanel.height - 2},
          "Test the REAL speed of your CPU ", {.bold = true, .align = Align::Centre}};
}

std::vector<layout::Text> ChecklistTexts() {
  // Measured from the instructions panel's corner: with the panel at 6, 262, the heading at 80, 4
  // lands at 86, 266.
  return {
      {"lblSmile", kChecklistHeadingNumber, {80, 4, 305, 16}, "Accurate speed testing ahead", {.bold = true}},
      {"lblWorksforall", kChecklistIntroNumber, {80, 22, 305, 16}, "Please make sure that you:", {}},
      {"lblTips", kChecklistItemNumber, {90, 38, 295, 16}, "- Close CPU intensive applications", {}},
      {"lblInfo2", kHowToNumber, {80, 58, 305, 58},
       "Click the \"Test My Speed\" button and wait just a short while.  You'll soon have the defacto, definitive, "
       "numero uno result on your hard-working central processor.",
       {.wrap = true, .from_top = true}},
  };
}

layout::Text ScaleText() {
  // Measured from the window, just below the bar: 120 + 40 + 1 = 161. Runs of spaces set the
  // numbers apart, so another font or size shifts them against the bar.
  return {"lblTicks", kScaleNumber, {kBarPanel.x, kBarPanel.y + kBarPanel.height + 1, kBarPanel.width, 13},
          "0                            25                               50                             75 "
          "                           100",
          {.points = 7}};
}

}  // namespace korvex::app::main_window
