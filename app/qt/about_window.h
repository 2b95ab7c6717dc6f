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
class MainWindow;

class AboutWindow final : public QDialog, public AboutView {
  Q_OBJECT
 public:
  // Owned by the main window; opens addresses through `opener`.
  AboutWindow(MainWindow& owner, UrlOpener& opener);

  // Event handlers, public so that tests can drive them.
  void RegisterHandCursor() { behaviour_.RegisterHandCursor(); }
  void PointerOverSiteBox() { behaviour_.PointerOverSiteBox(); }
  void PointerEntersLink() { behaviour_.PointerEntersLink(); }
  void PointerLeavesLink() { behaviour_.PointerLeavesLink(); }
  void OpenSite() { behaviour_.OpenSite(); }
  void OpenDonationPage() { behaviour_.OpenDonationPage(); }
  void ThankAndClose() { behaviour_.ThankAndClose(); }
  void Close() { behaviour_.Close(); }
  // Escape, and the title bar's close box: as "Another Time".
  void reject() override { behaviour_.Close(); }

  // AboutView
  void CloseWindow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AboutBehaviour behaviour_;
  QGroupBox* site_box_ = nullptr;
};

}  // namespace korvex::app
