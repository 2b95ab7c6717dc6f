#pragma once
// The result window: the measured rate between flashing arrows, its verdict,
// the score submission, the turning sponsor banners and Close. Its behaviour
// lives in SpeedResultBehaviour; this class builds the controls and forwards
// their events.

#include "app/behaviour/speed_result_behaviour.h"
#include "app/win32/form.h"

namespace korvex::win32 {

class TfmMain;

inline constexpr SIZE kResultClientSize{508, 386};
inline constexpr const wchar_t* kResultCaption = L"Quenwick Soft Korvex Result";

// Control numbers of the result window.
enum ResultControl : int {
  kResultSubmitScore = 201,
  kResultClose,
  kResultTip,
  kResultArrowLeft,
  kResultSpeed,
  kResultArrowRight,
  kResultQuestion,
  kResultScoreSubmit,
  kResultSponsor,
  kResultAd1,
  kResultAd2,
  kResultLogo,
  kResultInfoPanel,
  kResultAdPanel,
  kResultCoreClock,
};
enum ResultTimer : UINT_PTR { kTimerAd = 1, kTimerSpeed = 2 };

class TfmSpeedResult final : public Form, public app::SpeedResultView {
 public:
  // Owned by the main window, through which it opens addresses; the core
  // clock for the line under the speed comes from `core_clock`.
  explicit TfmSpeedResult(TfmMain& owner, app::CoreClockSource core_clock = app::CoreClockOfInvariantProcessor);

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
  Label* lblTip = nullptr;
  Label* lblArrowLeft = nullptr;
  Label* lblSpeed = nullptr;
  Label* lblArrowRight = nullptr;
  Label* lblCoreClock = nullptr;
  PictureBox* imgAd1 = nullptr;
  PictureBox* imgAd2 = nullptr;
};

}  // namespace korvex::win32
