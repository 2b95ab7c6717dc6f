/*
 * Turns the About window's pointer and click events into calls on the cursor table, the URL opener
 * and the view, keeping no state between them. RegisterHandCursor has to come before the pointer
 * handlers, since a number the table lacks shows the default cursor.
 */
#include "app/behaviour/about_behaviour.h"

#include "app/behaviour/site.h"

namespace korvex::app {

void AboutBehaviour::RegisterHandCursor() { cursors_.Register(kHandCursor, kHandCursorResource); }

void AboutBehaviour::PointerOverSiteBox() { cursors_.SetScreenCursor(kHandCursor); }

void AboutBehaviour::PointerEntersLink() { cursors_.SetScreenCursor(kHandCursor); }

void AboutBehaviour::PointerLeavesLink() { cursors_.SetScreenCursor(kDefaultCursor); }

void AboutBehaviour::OpenSite() { opener_.OpenUrl(std::string(SiteBaseUrl())); }

void AboutBehaviour::OpenDonationPage() { opener_.OpenUrl(SiteAddress(site_path::kDonation)); }

void AboutBehaviour::ThankAndClose() {
  opener_.OpenUrl(SiteAddress(site_path::kScoreListThanks));
  view_.CloseWindow();
}

void AboutBehaviour::Close() { view_.CloseWindow(); }

}  // namespace korvex::app
