#pragma once
// Whether every text of a window is whole: each label and button that shows
// a text measured in its own font against the room the window gives it.

#include <QString>
#include <QWidget>

namespace korvex::test {

// One line per text that does not fit: the control, its text, its font and
// by how many pixels it runs over; empty when every text fits.
QString TextOverflow(const QWidget& window);

}  // namespace korvex::test
