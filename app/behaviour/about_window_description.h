#pragma once
// The About window, described without a toolkit.

#include <array>
#include <vector>

#include "app/behaviour/control_names.h"
#include "app/behaviour/window_description.h"

namespace korvex::app::about_window {

inline constexpr layout::Box kClient{0, 0, 339, 304};
inline constexpr layout::Box kSiteBox{82, 30, 237, 82};

// "Another Time" (also Escape) and "Thank You!", in their Tab order.
inline constexpr layout::Button kAnotherTime{"btnAnotherTime", 301, {44, 188, 115, 30}, "Another Time", false,
                                             control_name::kAnotherTime};
inline constexpr layout::Button kThanks{"btnThanks", 302, {180, 188, 115, 30}, "Thank You!", true, control_name::kThanks};

// The Win32 control numbers of the About window's texts.
enum TextNumber : int {
  kProductNameNumber = 304,
  kTitleNumber = 305,
  kCopyrightNumber = 308,
  kVersionNumber = 309,
  kNoCostNumber = 310,
  kSponsorPleaNumber = 311,
  kDonateHintNumber = 312,
};
inline constexpr int kSiteLinkNumber = 307;
inline constexpr int kDonateNumber = 313;

// The buttons first, as ever; then the controls that only the pointer reached.
inline constexpr std::array<layout::TabStop, 4> kTabOrder{{{kAnotherTime.name, kAnotherTime.number},
                                                           {kThanks.name, kThanks.number},
                                                           {"lblBrimset", kSiteLinkNumber},
                                                           {"imgPayPal", kDonateNumber}}};

// The plain texts on the window itself, and those inside the site box (placed in it).
std::vector<layout::Text> WindowTexts();
std::vector<layout::Text> SiteBoxTexts();

}  // namespace korvex::app::about_window
