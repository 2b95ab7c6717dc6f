#pragma once
// The main window: the test button and its three-second countdown, the
// progress bar and animation, the score-list link, the hidden donation
// button and Close. Its behaviour lives in MainBehaviour; this class builds
// the controls and forwards their events. It is also the program's one
// opener of web addresses, which the windows it owns reach through it.

#include <QPixmap>
#include <QWidget>
#include <array>

#include "app/behaviour/main_behaviour.h"
#include "app/behaviour/screen_cursor.h"
#include "app/behaviour/url_opener.h"

class QLabel;
class QPainter;
class QPushButton;
class QTimer;

namespace korvex::app {

class PaintBox;

inline constexpr const char* kApplicationTitle = "Quenwick Soft Korvex";

class TfmMain final : public QWidget, public MainView, public UrlOpener {
  Q_OBJECT
 public:
  TfmMain(UrlOpener& opener, CursorTable& cursors);

  // UrlOpener: every window of the program opens addresses here.
  void OpenUrl(const std::string& address) override;
  CursorTable& Cursors() { return cursors_; }
  const MainBehaviour& Behaviour() const { return behaviour_; }

  // The clock rate in MHz, measured on the current machine.
  double MeasureClockRate();

  // Event handlers, public so that tests can drive them without real timers.
  void FormCreate();
  void btnTestSpeedClick() { behaviour_.btnTestSpeedClick(); }
  void tmrPassTimer();
  void tmrAnimTimer() { behaviour_.tmrAnimTimer(); }
  void pbDownloadPaint(QPainter& canvas);
  void btnViewOnlineScoresClick() { behaviour_.btnViewOnlineScoresClick(); }
  void PayPalClick() { behaviour_.PayPalClick(); }
  void btnCloseClick() { behaviour_.btnCloseClick(); }

  // MainView
  void EnablePassTimer(bool enabled) override;
  void EnableAnimTimer(bool enabled) override;
  void RepaintBar() override;
  void ShowSmileFrame(int frame) override;
  void ShowResult() override;
  void HideWindow() override;
  void RunAbout() override;
  void CloseWindow() override;

 signals:
  // The window has closed, by Close or by its title bar: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildHeader();
  void BuildProgress();
  void BuildInstructions();
  void BuildButtons();

  UrlOpener& opener_;
  CursorTable& cursors_;
  MainBehaviour behaviour_;

  QPushButton* btnTestSpeed = nullptr;
  QPushButton* btnViewOnlineScores = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* Button2 = nullptr;
  PaintBox* pbDownload = nullptr;
  QLabel* imgSmileDownload = nullptr;
  std::array<QPixmap, 2> imglstSmile;
  QTimer* tmrPass = nullptr;
  QTimer* tmrAnim = nullptr;
};

}  // namespace korvex::app
