#pragma once
// The result window: the measured rate between flashing arrows, its verdict,
// the score submission, the turning sponsor banners and Close. Its behaviour
// lives in SpeedResultBehaviour; this class builds the controls and forwards
// their events.

#include "app/behaviour/speed_result_behaviour.h"
#include "app/behaviour/speed_result_window_description.h"
#include "app/win32/form.h"

namespace korvex::win32 {

class MainWindow;

inline constexpr SIZE kResultClientSize{app::speed_result_window::kClient.width,
                                        app::speed_result_window::kClient.height};
inline constexpr const wchar_t* kResultCaption = L"Quenwick Soft Korvex Result";

// Control numbers of the result window.
enum ResultControl : int {
  kResultSubmitScore = app::speed_result_window::kSubmitScoreNumber,
  kResultClose = app::speed_result_window::kCloseNumber,
  kResultVerdict = app::speed_result_window::kVerdictNumber,
  kResultArrowLeft = app::speed_result_window::kArrowLeftNumber,
  kResultSpeed = app::speed_result_window::kSpeedNumber,
  kResultArrowRight = app::speed_result_window::kArrowRightNumber,
  kResultQuestion = app::speed_result_window::kQuestionNumber,
  kResultSubmitHint = app::speed_result_window::kSubmitHintNumber,
  kResultBandwidthLink = app::speed_result_window::kBandwidthLinkNumber,
  kResultBanner1 = 210,
  kResultBanner2,
  kResultLogo,
  kResultInfoPanel,
  kResultBannerPanel,
  kResultCoreClock = app::speed_result_window::kCoreClockNumber,
  kResultBannerBase = app::speed_result_window::kBannerBaseNumber,
};
enum ResultTimer : UINT_PTR { kTimerBanners = 1, kTimerFlash = 2 };

class SpeedResultWindow final : public Form, public app::SpeedResultView {
 public:
  // Owned by the main window; opens addresses through `opener`; the core
  // clock for the line under the speed comes from `core_clock`.
  SpeedResultWindow(MainWindow& owner, app::UrlOpener& opener,
                    app::CoreClockSource core_clock = app::CoreClockOfInvariantProcessor);

  void SetSpeed(double mhz) { behaviour_.SetSpeed(mhz); }
  const app::SpeedResultBehaviour& Behaviour() const { return behaviour_; }

  // SpeedResultView
  void ShowSpeedText(const std::string& text) override;
  void ShowVerdictText(std::string_view text) override;
  void ShowCoreClockText(const std::string& text) override;
  void SetLabelColour(app::FlashLabel label, app::FlashColour colour) override;
  void SetBannerVisible(app::Banner banner, bool visible) override;
  void CloseWindow() override;

 protected:
  void OnMouseMove(POINT at) override;
  void OnHide() override;

 private:
  void BuildVerdict();
  void BuildSpeedLine();
  void BuildSubmission();
  void BuildBanners();

  app::SpeedResultBehaviour behaviour_;
  Label* verdict_ = nullptr;
  Label* arrow_left_ = nullptr;
  Label* speed_ = nullptr;
  Label* arrow_right_ = nullptr;
  Label* core_clock_line_ = nullptr;
  PictureBox* banner1_ = nullptr;
  PictureBox* banner2_ = nullptr;
};

}  // namespace korvex::win32
