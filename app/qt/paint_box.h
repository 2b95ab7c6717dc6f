#pragma once
// A bare surface that its owner paints: whatever it leaves unpainted shows
// the parent behind it.

#include <QWidget>
#include <functional>

namespace korvex::app {

class PaintBox final : public QWidget {
 public:
  PaintBox(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(QPainter&)> paint_;
};

}  // namespace korvex::app
