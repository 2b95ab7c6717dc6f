#pragma once
// The scale line under the progress bar. Its caption is the numbers with runs
// of blanks between them; the blanks only lined up in the font the caption
// was written for, so the numbers are spread over the width instead: the
// first at the left edge, the last at the right, the others centred on their
// share of the width.

#include <QLabel>

namespace korvex::app {

class ScaleLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvex::app
