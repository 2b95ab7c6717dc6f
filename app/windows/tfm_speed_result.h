#pragma once
// The result window: the measured rate between flashing arrows, the core
// clock under it where the counter runs at a fixed rate, its verdict, the
// score submission, the turning sponsor banners and Close. Its behaviour
// lives in SpeedResultBehaviour; this class builds the controls and forwards
// their events.

#include <QDialog>

#include "app/behaviour/speed_result_behaviour.h"

class QLabel;
class QPushButton;
class QTimer;

namespace korvex::app {

class HotLabel;
class TfmMain;

class TfmSpeedResult final : public QDialog, public SpeedResultView {
  Q_OBJECT
 public:
  // Owned by the main window, through which it opens addresses. Creation
  // measures the core clock for the line under the speed (about 250 ms).
  explicit TfmSpeedResult(TfmMain& owner, CoreClockSource core_clock = CoreClockOfInvariantProcessor);

  void SetSpeed(double mhz) { behaviour_.SetSpeed(mhz); }

  // Event handlers, public so that tests can drive them without real timers.
  void FormCreate() { behaviour_.FormCreate(); }
  void tmrSpeedTimer() { behaviour_.tmrSpeedTimer(); }
  void tmrAdTimer() { behaviour_.tmrAdTimer(); }
  void imgAd1Click() { behaviour_.imgAd1Click(); }
  void imgAd2MouseEnter() { behaviour_.imgAd2MouseEnter(); }
  void imgAd2MouseLeave() { behaviour_.imgAd2MouseLeave(); }
  void btnSubmitScoreClick() { behaviour_.btnSubmitScoreClick(); }
  void btnCloseClick() { behaviour_.btnCloseClick(); }

  // SpeedResultView
  void ShowSpeedText(const std::string& text) override;
  void ShowVerdictText(std::string_view text) override;
  void ShowCoreClockText(const std::string& text) override;
  void SetLabelColour(FlashLabel label, FlashColour colour) override;
  void SetBannerVisible(Banner banner, bool visible) override;
  void CloseWindow() override;

 private:
  void BuildVerdict();
  void BuildSpeedLine();
  void BuildSubmission();
  void BuildBanners();

  SpeedResultBehaviour behaviour_;
  QLabel* lblTip = nullptr;
  QLabel* lblArrowLeft = nullptr;
  QLabel* lblSpeed = nullptr;
  QLabel* lblArrowRight = nullptr;
  QLabel* lblCoreClock = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* btnSubmitScore = nullptr;
  HotLabel* lblSponsor = nullptr;
  HotLabel* imgAd1 = nullptr;
  HotLabel* imgAd2 = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* tmrAd = nullptr;
  QTimer* tmrSpeed = nullptr;
};

}  // namespace korvex::app
