/*
 * Gathers processor 0's core clock facts and turns them into the result window's line. Gathering
 * ends with nothing when the counter is not invariant or the measurement fails; the rated share
 * and the hypervisor flag both come from one register view taken after the measurement. The text
 * step only formats, so it works on facts from elsewhere too.
 */
#include "app/behaviour/core_clock_line.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/behaviour/speed_result_behaviour.h"
#include "cpu/diVir40.h"

namespace korvex::app {
namespace {

// to_chars ignores the C locale, so the separator is always ours to place.
std::string WithSeparator(double value, int decimals, std::string_view decimal_separator) {
  std::array<char, 64> digits{};
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals);
  // A failed conversion gives an empty string, as `end` then marks no finished number.
  std::string shown(digits.data(), error == std::errc{} ? end : digits.data());
  const auto point = shown.find('.');
  if (point != std::string::npos) shown.replace(point, 1, decimal_separator);
  return shown;
}

}  // namespace

std::optional<CoreClockFacts> CoreClockOfInvariantProcessor() {
  if (!divir::InvariantTimeStampCounter(0)) return std::nullopt;
  const std::optional<divir::CoreClock> clock = divir::MeasureCoreClock(0);
  if (!clock) return std::nullopt;
  const divir::RegisterView registers = divir::ProcessorRegisters(0);
  CoreClockFacts facts{clock->mhz, clock->spread_pct, std::nullopt, divir::HypervisorOf(registers).has_value()};
  if (const std::optional<divir::RatedClock> rated = divir::RatedClockOf(registers)) {
    facts.rated_pct = divir::PercentOfRated(clock->mhz, rated->mhz);
  }
  return facts;
}

std::string CoreClockText(const CoreClockFacts& facts, std::string_view decimal_separator) {
  std::string text = "Core clock under load: " + SpeedText(facts.mhz, decimal_separator) + " \u00B1" +
                     WithSeparator(facts.spread_pct, 1, decimal_separator) + " %";
  if (!facts.rated_pct && !facts.virtual_machine) return text + " (the time-stamp counter runs at a fixed rate)";
  // Rounded first because to_chars would take an exact half to the even neighbour: 88.5 becomes 89
  // here, not 88.
  if (facts.rated_pct) text += ", " + WithSeparator(std::round(*facts.rated_pct), 0, decimal_separator) + " % of rated";
  if (facts.virtual_machine) text += ", in a virtual machine";
  return text;
}

}  // namespace korvex::app
