#include "app/qt/default_cursor_events.h"

#include <QMouseEvent>
#include <QWidget>

namespace korvex::app {

DefaultCursorEvents::DefaultCursorEvents(QWidget& window, DefaultCursorHandlers& handlers)
    : QObject(&window), window_(window), handlers_(handlers) {
  window.installEventFilter(this);
}

bool DefaultCursorEvents::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    if (event->type() == QEvent::MouseMove) {
      // Qt passes a control's movement up to the window too: only the window's own surface counts.
      if (window_.childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr) handlers_.PointerOverSurface();
    } else if (event->type() == QEvent::Hide) {
      handlers_.WindowHidden();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace korvex::app
