#pragma once
// What the About window does, without its widgets: it installs the hand
// cursor, shows it over the group box's surface, the site link and the donation
// picture, and opens the four links.

#include "app/behaviour/screen_cursor.h"
#include "app/behaviour/url_opener.h"

namespace korvex::app {

class AboutView {
 public:
  virtual ~AboutView() = default;
  virtual void CloseWindow() = 0;
};

class AboutBehaviour : public DefaultCursorHandlers {
 public:
  AboutBehaviour(AboutView& view, UrlOpener& opener, CursorTable& cursors)
      : DefaultCursorHandlers(cursors), view_(view), opener_(opener) {}

  // Registers the HANDCURSOR resource as cursor 12 for the rest of the run.
  void RegisterHandCursor();
  // (PointerOverSurface also answers movement over the plain texts in the group box.)
  // Movement over the group box's own surface.
  void PointerOverSiteBox();
  // Bound to the donation picture and the site link.
  void PointerEntersLink();
  void PointerLeavesLink();
  void OpenSite();
  void OpenDonationPage();
  void ThankAndClose();
  void Close();

 private:
  AboutView& view_;
  UrlOpener& opener_;
};

}  // namespace korvex::app
