/*
 * Decides whether the result window gets a second clock figure, and words it.
 */
#include "app/behaviour/core_clock_line.h"

#include "app/behaviour/speed_result_behaviour.h"
#include "cpu/diVir40.h"

namespace korvex::app {

std::optional<double> CoreClockOfInvariantProcessor() {
  // Asking first spares a processor whose counter follows the core clock the wait of a
  // measurement.
  if (!divir::InvariantTimeStampCounter(0)) return std::nullopt;
  return divir::MeasureCoreClock(0);
}

std::string CoreClockText(double mhz, std::string_view decimal_separator) {
  return "Core clock under load: " + SpeedText(mhz, decimal_separator) +
         " (the time-stamp counter runs at a fixed rate)";
}

}  // namespace korvex::app
