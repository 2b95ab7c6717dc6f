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
class MainWindow;

class SpeedResultWindow final : public QDialog, public SpeedResultView {
  Q_OBJECT
 public:
  // Owned by the main window; opens addresses through `opener`. Creation
  // measures the core clock for the line under the speed (about 250 ms).
  SpeedResultWindow(MainWindow& owner, UrlOpener& opener, CoreClockSource core_clock = CoreClockOfInvariantProcessor);

  void SetSpeed(double mhz) { behaviour_.SetSpeed(mhz); }

  // Event handlers, public so that tests can drive them without real timers.
  void Prepare() { behaviour_.Prepare(); }
  void FlashTick() { behaviour_.FlashTick(); }
  void TurnBanners() { behaviour_.TurnBanners(); }
  void OpenBandwidthMeter() { behaviour_.OpenBandwidthMeter(); }
  void PointerEntersBanner() { behaviour_.PointerEntersBanner(); }
  void PointerLeavesBanner() { behaviour_.PointerLeavesBanner(); }
  void SubmitScore() { behaviour_.SubmitScore(); }
  void Close() { behaviour_.Close(); }
  // Escape, and the title bar's close box: as the Close button.
  void reject() override { behaviour_.Close(); }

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
  QLabel* verdict_ = nullptr;
  QLabel* arrow_left_ = nullptr;
  QLabel* speed_ = nullptr;
  QLabel* arrow_right_ = nullptr;
  QLabel* core_clock_line_ = nullptr;
  QLabel* question_ = nullptr;
  QPushButton* submit_button_ = nullptr;
  HotLabel* bandwidth_link_ = nullptr;
  HotLabel* banner1_ = nullptr;
  HotLabel* banner2_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QTimer* banner_timer_ = nullptr;
  QTimer* flash_timer_ = nullptr;
};

}  // namespace korvex::app
