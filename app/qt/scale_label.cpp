/*
 * Draws the caption's numbers one by one in place of QLabel's own painting, placing them by index
 * and measured width.
 */
#include "app/qt/scale_label.h"

#include <QPainter>
#include <algorithm>

namespace korvex::app {

void ScaleLabel::paintEvent(QPaintEvent*) {
  const QStringList marks = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (marks.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  const qsizetype last = marks.size() - 1;
  for (qsizetype i = 0; i <= last; ++i) {
    const int mark_width = metrics.horizontalAdvance(marks[i]);
    // On a width of 300, four marks get centres 0, 100, 200 and 300. A lone mark takes 0, which
    // also avoids dividing by zero.
    const int centre = last == 0 ? 0 : static_cast<int>(width() * i / last);
    const int left = std::clamp(centre - mark_width / 2, 0, width() - mark_width);
    painter.drawText(QRect(left, 0, mark_width, height()), Qt::AlignVCenter | Qt::AlignLeft, marks[i]);
  }
}

}  // namespace korvex::app
