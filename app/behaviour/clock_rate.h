#pragma once
// The program's own clock measurement: time-stamp counter ticks over a 500 ms
// sleep, taken with the process at realtime and the thread at time-critical
// priority.

#include "platform/machine.h"

namespace korvex::app {

inline constexpr unsigned kSettleMs = 10;
inline constexpr unsigned kMeasureMs = 500;

// The clock rate in MHz. Blocks for about 510 ms of the machine's time; the
// priorities found at the start are restored, thread first.
double MeasureClockRate(platform::Machine& machine);

}  // namespace korvex::app
