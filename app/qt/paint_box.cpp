/*
 * Opens a painter on the box and hands it to the function its owner supplied.
 */
#include "app/qt/paint_box.h"

#include <QPainter>

namespace korvex::app {

void PaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_(painter);
}

}  // namespace korvex::app
