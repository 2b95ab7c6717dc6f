#pragma once
// The About window, shown once when the user closes the program: the product,
// its version, the sponsors' plea, the donation picture and the site links.
// Its behaviour lives in AboutBehaviour; this class builds the controls and
// forwards their events.

#include "app/behaviour/about_behaviour.h"
#include "app/behaviour/about_window_description.h"
#include "app/win32/form.h"

namespace korvex::win32 {

class MainWindow;

inline constexpr SIZE kAboutClientSize{app::about_window::kClient.width, app::about_window::kClient.height};
inline constexpr const wchar_t* kAboutCaption = L"About Korvex";

// Control numbers of the About window.
enum AboutControl : int {
  kAboutAnotherTime = app::about_window::kAnotherTime.number,
  kAboutThanks = app::about_window::kThanks.number,
  kAboutLogo,
  kAboutProductName = app::about_window::kProductNameNumber,
  kAboutTitle = app::about_window::kTitleNumber,
  kAboutSiteBox,
  kAboutSiteLink = app::about_window::kSiteLinkNumber,
  kAboutCopyright = app::about_window::kCopyrightNumber,
  kAboutVersion = app::about_window::kVersionNumber,
  kAboutNoCost = app::about_window::kNoCostNumber,
  kAboutSponsorPlea = app::about_window::kSponsorPleaNumber,
  kAboutDonateHint = app::about_window::kDonateHintNumber,
  kAboutDonate = app::about_window::kDonateNumber,
};

class AboutWindow final : public Form, public app::AboutView {
 public:
  // Owned by the main window; opens addresses through `opener`.
  AboutWindow(MainWindow& owner, app::UrlOpener& opener);

  // AboutView
  void CloseWindow() override;

 protected:
  void OnMouseMove(POINT at) override;
  void OnHide() override;

 private:
  app::AboutBehaviour behaviour_;
};

}  // namespace korvex::win32
