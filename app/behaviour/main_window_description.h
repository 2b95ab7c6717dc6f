#pragma once
// The main window, described without a toolkit.

#include <array>
#include <vector>

#include "app/behaviour/control_names.h"
#include "app/behaviour/window_description.h"

namespace korvex::app::main_window {

inline constexpr layout::Box kClient{0, 0, 401, 513};
inline constexpr layout::Box kTitlePanel{70, 6, 323, 22};
inline constexpr layout::Box kBarPanel{58, 120, 285, 40};
inline constexpr layout::Box kInstructionsPanel{6, 262, 389, 118};
// The thin lowered lines between the window's areas, from the top down.
inline constexpr std::array<layout::Box, 5> kRules{
    {{6, 92, 389, 2}, {6, 182, 389, 2}, {6, 244, 389, 2}, {6, 384, 389, 2}, {6, 474, 389, 2}}};

// The Win32 control numbers of the main window's buttons and texts; the
// arrows beside the buttons have none.
enum ControlNumber : int {
  kTestSpeedNumber = 101,
  kViewScoresNumber = 102,
  kDonateNumber = 103,
  kCloseNumber = 104,
  kScaleNumber = 108,
  kProductNameNumber = 110,
  kTitleNumber = 111,
  kIntroductionNumber = 112,
  kTaglineNumber = 113,
  kExclusiveAccessNumber = 114,
  kChecklistHeadingNumber = 115,
  kChecklistIntroNumber = 116,
  kChecklistItemNumber = 117,
  kHowToNumber = 118,
  kTestHintNumber = 119,
  kScoresHintNumber = 120,
};

// The buttons, in their Tab order. The donation button sits below the
// client area's bottom edge: only the keyboard reaches it.
inline constexpr layout::Button kTestSpeed{"btnTestSpeed", kTestSpeedNumber,     {12, 394, 160, 32},
                                           "&Test My Speed!", true,              control_name::kTestSpeed,
                                           palette::kGreen};
inline constexpr layout::Button kViewScores{"btnViewOnlineScores",       kViewScoresNumber, {12, 434, 160, 32},
                                            "&View Online CPU Scores", false,             control_name::kViewScores};
inline constexpr layout::Button kDonate{"Button2", kDonateNumber, {12, 582, 100, 25}, "PayPal Donate", false,
                                        control_name::kDonate};
inline constexpr layout::Button kClose{"btnClose", kCloseNumber, {313, 482, 80, 25}, "&Close", false,
                                       control_name::kCloseProgram};

inline constexpr std::array<layout::TabStop, 4> kTabOrder{{{kTestSpeed.name, kTestSpeed.number},
                                                           {kViewScores.name, kViewScores.number},
                                                           {kDonate.name, kDonate.number},
                                                           {kClose.name, kClose.number}}};

// The plain texts on the window itself; the title (placed in its raised
// panel); the checklist (placed in the instructions panel); the numbers
// under the progress bar, spread over its width.
std::vector<layout::Text> WindowTexts();
layout::Text TitleText();
std::vector<layout::Text> ChecklistTexts();
layout::Text ScaleText();

}  // namespace korvex::app::main_window
