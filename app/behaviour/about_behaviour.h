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

class AboutBehaviour {
 public:
  AboutBehaviour(AboutView& view, UrlOpener& opener, CursorTable& cursors)
      : view_(view), opener_(opener), cursors_(cursors) {}

  // Registers the HANDCURSOR resource as cursor 12 for the rest of the run.
  void FormCreate();
  // Movement over the window's free surface, or over the plain texts in the
  // group box.
  void FormMouseMove();
  // Movement over the group box's own surface or its link text.
  void grpHelloMouseMove();
  // Bound to the donation picture and the site link.
  void imgPayPalMouseEnter();
  void imgPayPalMouseLeave();
  void lblBrimsetClick();
  void PayPalClick();
  void btnThanksClick();
  void btnAnotherTimeClick();
  // The window is going away: a hand it set must not outlive it.
  void FormHide();

 private:
  AboutView& view_;
  UrlOpener& opener_;
  CursorTable& cursors_;
};

}  // namespace korvex::app
