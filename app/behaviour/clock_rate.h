#pragma once
// The program's own clock measurement: time-stamp counter ticks over a 500 ms
// sleep, taken with the process at realtime and the thread at time-critical
// priority, both readings on one processor.

#include "platform/machine.h"

namespace korvex::app {

inline constexpr unsigned kSettleMs = 10;
inline constexpr unsigned kMeasureMs = 500;

// The clock rate in MHz. Blocks for about 510 ms of the machine's time; the
// thread is pinned to the first processor it may run on for both readings,
// and its affinity and the priorities found at the start are restored
// afterwards (affinity, then thread, then process). A counter that did not
// move forward between the readings (processors whose counters disagree, a
// virtual machine that moved) is a failed measurement: 0.0.
double MeasureClockRate(platform::Machine& machine);

}  // namespace korvex::app
