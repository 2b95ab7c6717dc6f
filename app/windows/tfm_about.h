#pragma once
// The About window, shown once when the user closes the program: the product,
// its version, the sponsors' plea, the donation picture and the site links.
// Its behaviour lives in AboutBehaviour; this class builds the controls and
// forwards their events.

#include <QDialog>

#include "app/behaviour/about_behaviour.h"

class QGroupBox;

namespace korvex::app {

class HotLabel;
class TfmMain;

class TfmAbout final : public QDialog, public AboutView {
  Q_OBJECT
 public:
  // Owned by the main window, through which it opens addresses.
  explicit TfmAbout(TfmMain& owner);

  // Event handlers, public so that tests can drive them.
  void FormCreate() { behaviour_.FormCreate(); }
  void grpHelloMouseMove() { behaviour_.grpHelloMouseMove(); }
  void imgPayPalMouseEnter() { behaviour_.imgPayPalMouseEnter(); }
  void imgPayPalMouseLeave() { behaviour_.imgPayPalMouseLeave(); }
  void lblBrimsetClick() { behaviour_.lblBrimsetClick(); }
  void PayPalClick() { behaviour_.PayPalClick(); }
  void btnThanksClick() { behaviour_.btnThanksClick(); }
  void btnAnotherTimeClick() { behaviour_.btnAnotherTimeClick(); }

  // AboutView
  void CloseWindow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AboutBehaviour behaviour_;
  QGroupBox* grpHello = nullptr;
};

}  // namespace korvex::app
