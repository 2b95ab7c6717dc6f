/*
 * Drives the result window through its view: Prepare stores the score facts and may add the core
 * clock line, SetSpeed stores the rate and shows it with its verdict, and SubmitScore builds its
 * address from both. Before those two calls the address would carry empty facts and a speed of 0.
 * The flash and banner ticks keep their own flags and touch nothing of the score.
 */
#include "app/behaviour/speed_result_behaviour.h"

#include <array>
#include <charconv>

#include "app/behaviour/site.h"
#include "cpu/core/text_format.h"

namespace korvex::app {
namespace {

constexpr std::array<std::string_view, 5> kVerdicts = {
    "That's a cool speed.  But I guess it depends what year we're in.  Cool though, very cool.",
    "That's a cool speed.  But if you've just bought a 1.5 then I guess you'll be a little pissed.",
    "A good speed but what year is this?  I guess you've just gotta be pleased with a speed like this whatever "
    "the vintage.",
    "I guess it's time to upgrade.  I hear overclocking's cheap these days.  Give it a go!",
    "I guess it's time to upgrade.  I didn't think these CPUs were still alive",
};

// Lower bounds, exclusive, of verdicts 1 to 4; anything at or below the last is verdict 5.
constexpr std::array<double, 4> kVerdictFloors = {2000.0, 1500.0, 1000.0, 750.0};

}  // namespace

std::string SpeedText(double mhz, std::string_view decimal_separator) {
  // to_chars ignores the C locale, so the separator is always ours to place.
  std::array<char, 64> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), mhz,
                                          std::chars_format::fixed, 1);
  // A rate too long for the 64 characters leaves the number empty, and the result is just " MHz".
  std::string text(digits.data(), error == std::errc{} ? end : digits.data());
  const auto point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, decimal_separator);
  return text + " MHz";
}

int VerdictFor(double mhz) {
  // The floors descend, so the first one exceeded decides. The comparison is strict: 2000.0 fails
  // the first floor, passes 1500 and gives 2, while 750.0 or a NaN passes none and gives 5.
  for (std::size_t i = 0; i < kVerdictFloors.size(); ++i) {
    if (mhz > kVerdictFloors[i]) return static_cast<int>(i) + 1;
  }
  return 5;
}

std::string_view VerdictText(int verdict) {
  if (verdict < 1 || verdict > static_cast<int>(kVerdicts.size())) return {};
  return kVerdicts[static_cast<std::size_t>(verdict - 1)];
}

void SpeedResultBehaviour::Prepare() {
  // Starting from true makes the first FlashTick turn the labels maroon.
  flash_phase_ = true;
  facts_ = facts_source_();
  if (const std::optional<CoreClockFacts> clock = core_clock_()) {
    view_.ShowCoreClockText(CoreClockText(*clock, divir::CurrentNumberLocale().decimal_separator));
  }
}

void SpeedResultBehaviour::SubmitScore() { opener_.OpenUrl(ScoreUrl(SiteBaseUrl(), facts_, measured_speed_)); }

void SpeedResultBehaviour::SetSpeed(double mhz) {
  measured_speed_ = mhz;
  view_.ShowSpeedText(SpeedText(mhz, divir::CurrentNumberLocale().decimal_separator));
  // The verdict takes the unrounded rate, so 2000.04 shows as 2000.0 MHz yet gets verdict 1.
  ShowVerdict(VerdictFor(mhz));
}

void SpeedResultBehaviour::ShowVerdict(int verdict) { view_.ShowVerdictText(VerdictText(verdict)); }

void SpeedResultBehaviour::FlashTick() {
  flash_phase_ = !flash_phase_;
  const FlashColour colour = flash_phase_ ? FlashColour::Red : FlashColour::Maroon;
  view_.SetLabelColour(FlashLabel::Speed, colour);
  view_.SetLabelColour(FlashLabel::ArrowRight, colour);
  view_.SetLabelColour(FlashLabel::ArrowLeft, colour);
}

void SpeedResultBehaviour::TurnBanners() {
  // The flags start opposite and flip together, so one banner shows while the other is hidden.
  ad1_visible_ = !ad1_visible_;
  view_.SetBannerVisible(Banner::First, ad1_visible_);
  ad2_visible_ = !ad2_visible_;
  view_.SetBannerVisible(Banner::Second, ad2_visible_);
}

void SpeedResultBehaviour::OpenBandwidthMeter() { opener_.OpenUrl(SiteAddress(site_path::kBandwidthMeter)); }

void SpeedResultBehaviour::PointerEntersBanner() { cursors_.SetScreenCursor(kHandPointCursor); }

void SpeedResultBehaviour::PointerLeavesBanner() { cursors_.SetScreenCursor(kDefaultCursor); }

void SpeedResultBehaviour::Close() { view_.CloseWindow(); }

}  // namespace korvex::app
