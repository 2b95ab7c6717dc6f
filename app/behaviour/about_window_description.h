#pragma once
// The About window, described without a toolkit.

#include <vector>

#include "app/behaviour/window_description.h"

namespace korvex::app::about_window {

inline constexpr layout::Box kClient{0, 0, 339, 304};
inline constexpr layout::Box kSiteBox{82, 30, 237, 82};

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

// The plain texts on the window itself, and those inside the site box (placed in it).
std::vector<layout::Text> WindowTexts();
std::vector<layout::Text> SiteBoxTexts();

}  // namespace korvex::app::about_window
