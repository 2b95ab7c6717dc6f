#pragma once
// A label or picture that answers the pointer (click, enter and leave) and,
// once made reachable, the keyboard: Tab stops on it, it shows its focus, and
// Enter or Space press it.

#include <QLabel>

namespace korvex::app {

class HotLabel final : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

  // A Tab stop (never focused by a click) with `name` for screen readers.
  void MakeKeyboardReachable(const QString& name);

 signals:
  void clicked();
  // Enter or Space while it has the focus.
  void pressed();
  void entered();
  void left();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvex::app
