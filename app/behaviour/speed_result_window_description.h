#pragma once
// The result window, described without a toolkit.

#include <array>
#include <vector>

#include "app/behaviour/control_names.h"
#include "app/behaviour/window_description.h"

namespace korvex::app::speed_result_window {

inline constexpr layout::Box kClient{0, 0, 508, 386};

// The vertical places of the rows from the speed line down. Two layouts
// exist: one gives the core clock line room only when it shows, the other
// keeps that room always, in tighter rows.
struct Rows {
  int speed_top;
  int speed_height;
  layout::Box core_clock;
  int question_top;
  int question_height;
  int first_rule;  // the thin lowered line under the question
  int hint_top;
  int hint_height;
  int submit_top;
  int second_rule;  // the line under the submit button
  int bandwidth_link_top;
  int banners_top;
  int close_top;
};

inline constexpr Rows kRowsMakingRoom{78, 30, {6, 100, 496, 15}, 112, 20, 140, 148, 32, 184, 240, 248, 268, 349};
// Where the speed line and the question go when the core clock line shows,
// in the layout that makes room for it.
inline constexpr int kSpeedTopWithCoreClock = 72;
inline constexpr int kSpeedHeightWithCoreClock = 28;
inline constexpr int kQuestionTopWithCoreClock = 117;

inline constexpr Rows kRowsKeepingRoom{72, 26, {6, 99, 496, 14}, 114, 18, 136, 143, 30, 176, 230, 237, 256, 343};

// The Win32 control numbers of the result window's buttons and texts.
enum ControlNumber : int {
  kSubmitScoreNumber = 201,
  kCloseNumber = 202,
  kVerdictNumber = 203,
  kArrowLeftNumber = 204,
  kSpeedNumber = 205,
  kArrowRightNumber = 206,
  kQuestionNumber = 207,
  kSubmitHintNumber = 208,
  kBandwidthLinkNumber = 209,
  kCoreClockNumber = 215,
  kBannerBaseNumber = 216,
};

// "Submit My CPU Score" and "Close" (also Escape), in their Tab order.
constexpr layout::Button SubmitScoreButton(const Rows& rows) {
  return {"btnSubmitScore", kSubmitScoreNumber, {(kClient.width - 189) / 2, rows.submit_top, 189, 46}, "&Submit My CPU Score", true,
          control_name::kSubmitScore};
}
constexpr layout::Button CloseButton(const Rows& rows) {
  return {"btnClose", kCloseNumber, {kClient.width - 14 - 80, rows.close_top, 80, 28}, "&Close", false,
          control_name::kCloseResult};
}

// The buttons first, as ever; then the controls that only the pointer
// reached: the bandwidth link and what holds the turning banners.
inline constexpr std::array<layout::TabStop, 4> kTabOrder{{{"btnSubmitScore", kSubmitScoreNumber},
                                                           {"btnClose", kCloseNumber},
                                                           {"lblSponsor", kBandwidthLinkNumber},
                                                           {"pnlAdBase", kBannerBaseNumber}}};

// The verdict, on the grey information panel at the top (placed in it).
layout::Text VerdictText();
// The plain texts on the window itself: the speed between its arrows, the
// core clock line (hidden until it has a text), the question and the hint
// over the submit button.
std::vector<layout::Text> WindowTexts(const Rows& rows);
// The text over the banners that opens the bandwidth meter.
layout::Text BandwidthLinkText(const Rows& rows);

}  // namespace korvex::app::speed_result_window
