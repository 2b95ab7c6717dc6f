#pragma once
// The main window: the test button and its three-second countdown, the
// progress bar and animation, the score-list link, the hidden donation
// button and Close. Its behaviour lives in MainBehaviour; this class builds
// the controls and forwards their events. It hands the program's opener of
// web addresses to the result and About windows it makes.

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
class SpeedResultWindow;

inline constexpr const char* kApplicationTitle = "Quenwick Soft Korvex";

class MainWindow final : public QWidget, public MainView {
  Q_OBJECT
 public:
  MainWindow(UrlOpener& opener, CursorTable& cursors);

  CursorTable& Cursors() { return cursors_; }
  const MainBehaviour& Behaviour() const { return behaviour_; }

  // Event handlers, public so that tests can drive them without real timers.
  void ShowCaption();
  void StartTest() { behaviour_.StartTest(); }
  void CountdownTick();
  void AnimationTick() { behaviour_.AnimationTick(); }
  void PaintBar(QPainter& canvas);
  void OpenScoreList() { behaviour_.OpenScoreList(); }
  void OpenDonationPage() { behaviour_.OpenDonationPage(); }
  void CloseThroughAbout() { behaviour_.CloseThroughAbout(); }

  // MainView
  void EnablePassTimer(bool enabled) override;
  void EnableAnimTimer(bool enabled) override;
  void RepaintBar() override;
  void ShowSmileFrame(int frame) override;
  void OpenResult() override;
  void ShowResult(double mhz) override;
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

  QPushButton* test_button_ = nullptr;
  QPushButton* scores_button_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QPushButton* donate_button_ = nullptr;
  PaintBox* bar_ = nullptr;
  QLabel* animation_ = nullptr;
  std::array<QPixmap, 2> animation_frames_;
  QTimer* countdown_timer_ = nullptr;
  QTimer* animation_timer_ = nullptr;
  // Between OpenResult and ShowResult.
  SpeedResultWindow* result_ = nullptr;
};

}  // namespace korvex::app
