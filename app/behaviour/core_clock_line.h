#pragma once
// The line under the result window's speed on a processor whose time-stamp
// counter runs at a fixed rate: there the headline (the counter's rate) is not
// the clock the core runs at, so the window adds that clock, measured under load.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::app {

// The core clock in MHz that the result window shows, or nothing for no line.
using CoreClockSource = std::function<std::optional<double>()>;

// The core clock of processor 0 under load (about 250 ms) when its counter is
// invariant and the machine can measure it; nothing, without measuring, when
// the counter follows the core's clock.
std::optional<double> CoreClockOfInvariantProcessor();

// "Core clock under load: 3150.2 MHz (the time-stamp counter runs at a fixed
// rate)", with `decimal_separator` in place of the full stop.
std::string CoreClockText(double mhz, std::string_view decimal_separator);

}  // namespace korvex::app
