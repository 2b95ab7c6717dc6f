#include "app/behaviour/about_behaviour.h"

#include "app/behaviour/site.h"

namespace korvex::app {

void AboutBehaviour::FormCreate() { cursors_.Register(kHandCursor, kHandCursorResource); }

void AboutBehaviour::grpHelloMouseMove() { cursors_.SetScreenCursor(kHandCursor); }

void AboutBehaviour::imgPayPalMouseEnter() { cursors_.SetScreenCursor(kHandCursor); }

void AboutBehaviour::imgPayPalMouseLeave() { cursors_.SetScreenCursor(kDefaultCursor); }

void AboutBehaviour::lblBrimsetClick() { opener_.OpenUrl(std::string(SiteBaseUrl())); }

void AboutBehaviour::PayPalClick() { opener_.OpenUrl(SiteAddress(site_path::kDonation)); }

void AboutBehaviour::btnThanksClick() {
  opener_.OpenUrl(SiteAddress(site_path::kScoreListThanks));
  view_.CloseWindow();
}

void AboutBehaviour::btnAnotherTimeClick() { view_.CloseWindow(); }

}  // namespace korvex::app
