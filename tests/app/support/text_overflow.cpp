/*
 * Finds the texts of a window that the room given to them would cut off. TextOverflow walks the
 * labels, then the push buttons, works out the size each text needs in the control's own font, and
 * has Overrun compare it with the room there is. Describe turns an overrun into one line of the
 * report and adds nothing for a text that fits, so an empty report means that every text measured
 * is whole.
 */
#include "tests/app/support/text_overflow.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "app/qt/scale_label.h"

namespace korvex::test {
namespace {

// The room a push button's bevel and padding take around its caption.
constexpr int kButtonBevelAndPadding = 12;
constexpr int kButtonBevelHeight = 6;

QString FontName(const QWidget& control) {
  // QFontInfo tells the font really in use, so a substituted family shows up in the report.
  const QFontInfo font(control.font());
  return QStringLiteral("%1 %2pt%3")
      .arg(font.family())
      .arg(font.pointSizeF())
      .arg(font.bold() ? QStringLiteral(" bold") : QString());
}

// "" when the needed size fits the room, else what runs over.
QString Overrun(QSize needed, QSize room) {
  QStringList over;
  if (needed.width() > room.width()) over << QStringLiteral("%1 px too wide").arg(needed.width() - room.width());
  if (needed.height() > room.height()) over << QStringLiteral("%1 px too tall").arg(needed.height() - room.height());
  return over.join(QStringLiteral(", "));
}

QSize LabelNeeds(const QLabel& label) {
  const QRect room = label.contentsRect();
  const QFontMetrics metrics = label.fontMetrics();
  if (!label.wordWrap()) return metrics.size(Qt::TextSingleLine, label.text());
  // The label's own layout for the height; a word longer than the width
  // runs over it sideways.
  const int widest = metrics.boundingRect(room, Qt::TextWordWrap, label.text()).width();
  return {std::max(widest, 0), label.heightForWidth(room.width())};
}

void Describe(QStringList& lines, const QWidget& control, const QString& text, const QString& overrun) {
  if (overrun.isEmpty()) return;
  lines << QStringLiteral("%1 \"%2\" in %3: %4").arg(control.objectName(), text, FontName(control), overrun);
}

}  // namespace

QString TextOverflow(const QWidget& window) {
  QStringList lines;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // isVisibleTo asks whether the label would show once the window does, so a window not yet on
    // screen can be measured too.
    if (label->text().isEmpty() || !label->isVisibleTo(&window) || dynamic_cast<const app::ScaleLabel*>(label) != nullptr) continue;
    Describe(lines, *label, label->text(), Overrun(LabelNeeds(*label), label->contentsRect().size()));
  }
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(&window)) continue;
    const QFontMetrics metrics = button->fontMetrics();
    // A caption of 80 x 14 pixels needs 92 x 20 here; a button of 90 x 20 is then reported as 2 px
    // too wide.
    const QSize needed(metrics.size(Qt::TextShowMnemonic, button->text()) +
                       QSize(kButtonBevelAndPadding, kButtonBevelHeight));
    Describe(lines, *button, button->text(), Overrun(needed, button->size()));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace korvex::test
