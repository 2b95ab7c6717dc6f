#pragma once
// The window events behind DefaultCursorHandlers, for the result and About
// windows alike: movement over the window's own surface (not over one of its
// controls) and the window hiding.

#include <QObject>

#include "app/behaviour/screen_cursor.h"

class QWidget;

namespace korvex::app {

class DefaultCursorEvents final : public QObject {
 public:
  // Watches `window` for as long as both live; `window` must have mouse tracking.
  DefaultCursorEvents(QWidget& window, DefaultCursorHandlers& handlers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  DefaultCursorHandlers& handlers_;
};

}  // namespace korvex::app
