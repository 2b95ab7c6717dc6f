#pragma once
// The main window: the test button and its three-second countdown, the
// progress bar and animation, the score-list link, the hidden donation
// button and Close. Its behaviour lives in MainBehaviour; this class builds
// the controls and forwards their events. It hands the program's opener of
// web addresses to the result and About windows it makes.

#include <array>
#include <memory>

#include "app/behaviour/main_behaviour.h"
#include "app/behaviour/main_window_description.h"
#include "app/behaviour/url_opener.h"
#include "app/win32/form.h"

namespace korvex::win32 {

inline constexpr SIZE kMainClientSize{app::main_window::kClient.width, app::main_window::kClient.height};

// Control numbers of the main window.
enum MainControl : int {
  kMainTestSpeed = app::main_window::kTestSpeedNumber,
  kMainViewOnlineScores = app::main_window::kViewScoresNumber,
  kMainDonate = app::main_window::kDonateNumber,
  kMainClose = app::main_window::kCloseNumber,
  kMainBarPanel = 105,
  kMainBar,
  kMainAnimation,
  kMainScale = app::main_window::kScaleNumber,
  kMainLogo,
  kMainProductName = app::main_window::kProductNameNumber,
  kMainTitle = app::main_window::kTitleNumber,
  kMainIntroduction = app::main_window::kIntroductionNumber,
  kMainTagline = app::main_window::kTaglineNumber,
  kMainExclusiveAccess = app::main_window::kExclusiveAccessNumber,
  kMainChecklistHeading = app::main_window::kChecklistHeadingNumber,
  kMainChecklistIntro = app::main_window::kChecklistIntroNumber,
  kMainChecklistItem = app::main_window::kChecklistItemNumber,
  kMainHowTo = app::main_window::kHowToNumber,
  kMainTestHint = app::main_window::kTestHintNumber,
  kMainScoresHint = app::main_window::kScoresHintNumber,
  kMainInstructions,
};
enum MainTimer : UINT_PTR { kTimerCountdown = 1, kTimerAnimation = 2 };

class SpeedResultWindow;

class MainWindow final : public Form, public app::MainView {
 public:
  MainWindow(app::UrlOpener& opener, ApplicationCursors& cursors);
  ~MainWindow() override;

  const app::MainBehaviour& Behaviour() const { return behaviour_; }
  ApplicationCursors& Cursors() { return Form::Cursors(); }
  // Shows the window at start, with the focus on the test button.
  void Show();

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

 protected:
  void OnDestroy() override;

 private:
  void BuildHeader();
  void BuildProgress();
  void BuildInstructions();
  void BuildButtons();
  void PaintBar(HDC canvas, const RECT& box) const;

  app::UrlOpener& opener_;
  app::MainBehaviour behaviour_;
  PaintBox* bar_ = nullptr;
  PictureBox* animation_ = nullptr;
  std::array<HBITMAP, 2> animation_frames_{};
  FormTimer* countdown_timer_ = nullptr;
  FormTimer* animation_timer_ = nullptr;
  // Between OpenResult and ShowResult.
  std::unique_ptr<SpeedResultWindow> result_;
};

}  // namespace korvex::win32
