/*
 * Turns a label's mouse, key and hover events into signals, then lets QLabel handle most of them
 * as well.
 */
#include "app/qt/hot_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korvex::app {

void HotLabel::MakeKeyboardReachable(const QString& name) {
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(name);
}

void HotLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click counts on release, so dragging off the label before letting go cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

void HotLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A held key presses once, but its repeats are still accepted below so that they don't
      // travel on to the parent window.
      if (!event->isAutoRepeat()) emit pressed();
      event->accept();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void HotLabel::enterEvent(QEnterEvent* event) {
  emit entered();
  QLabel::enterEvent(event);
}

void HotLabel::leaveEvent(QEvent* event) {
  emit left();
  QLabel::leaveEvent(event);
}

void HotLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // A plain frame in the selection colour: the style's own focus frame is
  // too faint to find on a picture.
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // The pen is 2 pixels wide and centred on its line, so insetting by 1 keeps the whole frame
  // inside the label.
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace korvex::app
