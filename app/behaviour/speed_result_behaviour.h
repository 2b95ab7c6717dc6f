#pragma once
// What the result window does, without its widgets: the speed text and its
// verdict, the core clock under it where the counter runs at a fixed rate,
// the flashing of the speed line, the turning banners, the cursor
// over the banners and the bandwidth link.

#include <string>
#include <string_view>
#include <utility>

#include "app/behaviour/core_clock_line.h"
#include "app/behaviour/score_submission.h"
#include "app/behaviour/screen_cursor.h"
#include "app/behaviour/url_opener.h"

namespace korvex::app {

enum class FlashLabel { Speed, ArrowRight, ArrowLeft };
enum class FlashColour { Red, Maroon };
enum class Banner { First, Second };

class SpeedResultView {
 public:
  virtual ~SpeedResultView() = default;
  virtual void ShowSpeedText(const std::string& text) = 0;
  virtual void ShowVerdictText(std::string_view text) = 0;
  // Adds the line under the speed; without this call the window has none.
  virtual void ShowCoreClockText(const std::string& text) = 0;
  virtual void SetLabelColour(FlashLabel label, FlashColour colour) = 0;
  virtual void SetBannerVisible(Banner banner, bool visible) = 0;
  virtual void CloseWindow() = 0;
};

inline constexpr int kFlashIntervalMs = 500;
inline constexpr int kBannerIntervalMs = 3000;

// "%.1f MHz" with `decimal_separator` in place of the full stop.
std::string SpeedText(double mhz, std::string_view decimal_separator);
// 1 to 5, from the unrounded rate: above 2000, 1500, 1000, 750 MHz, or not.
int VerdictFor(double mhz);
// The verdict's text; empty for a number outside 1 to 5.
std::string_view VerdictText(int verdict);

class SpeedResultBehaviour : public DefaultCursorHandlers {
 public:
  SpeedResultBehaviour(SpeedResultView& view, UrlOpener& opener, CursorTable& cursors,
                       CoreClockSource core_clock = CoreClockOfInvariantProcessor, FactsSource facts = GatherFacts)
      : DefaultCursorHandlers(cursors),
        view_(view),
        opener_(opener),
        core_clock_(std::move(core_clock)),
        facts_source_(std::move(facts)) {}

  // Takes the score facts from its source, then measures the core clock for its line.
  void Prepare();
  // Stores the rate, shows it with the user's decimal separator and picks the verdict.
  void SetSpeed(double mhz);
  void ShowVerdict(int verdict);
  void FlashTick();
  void TurnBanners();
  // Bound to both banners and to the sponsor text.
  void OpenBandwidthMeter();
  // Bound to both banners.
  void PointerEntersBanner();
  void PointerLeavesBanner();
  // Opens the score address made of the facts gathered at creation; every
  // click opens the same address again.
  void SubmitScore();
  void Close();

  double MeasuredSpeed() const { return measured_speed_; }
  const ScoreFacts& Facts() const { return facts_; }
  bool FlashPhase() const { return flash_phase_; }
  bool BannerVisible(Banner banner) const { return banner == Banner::First ? ad1_visible_ : ad2_visible_; }

 private:
  SpeedResultView& view_;
  UrlOpener& opener_;
  CoreClockSource core_clock_;
  FactsSource facts_source_;
  double measured_speed_ = 0.0;
  ScoreFacts facts_;
  bool flash_phase_ = false;
  bool ad1_visible_ = true;
  bool ad2_visible_ = false;
};

}  // namespace korvex::app
