#pragma once
// The line under the result window's speed on a processor whose time-stamp
// counter runs at a fixed rate: there the headline (the counter's rate) is not
// the clock the core runs at, so the window adds that clock, measured under
// load, with how steady it was, its share of the rated clock where one is
// known, and whether the machine is a virtual one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::app {

struct CoreClockFacts {
  double mhz = 0;
  double spread_pct = 0;              // between the measurement's windows
  std::optional<double> rated_pct = std::nullopt;  // of the clock the brand string or CPUID leaf 0x16 states
  bool virtual_machine = false;
};

// The core clock that the result window shows, or nothing for no line.
using CoreClockSource = std::function<std::optional<CoreClockFacts>()>;

// Processor 0's core clock alone under load (about 180 ms) with its rated
// clock and hypervisor, when its counter is invariant and the machine can
// measure it; nothing, without measuring, when the counter follows the core's clock.
std::optional<CoreClockFacts> CoreClockOfInvariantProcessor();

// "Core clock under load: 3150.2 MHz ±0.4 % (the time-stamp counter runs at
// a fixed rate)"; with a rated clock or in a virtual machine, those instead of
// the parenthesis (", 88 % of rated, in a virtual machine"), so that the line
// keeps to the window's width in the wider sans fonts. Numbers with
// `decimal_separator` in place of the full stop.
std::string CoreClockText(const CoreClockFacts& facts, std::string_view decimal_separator);

}  // namespace korvex::app
