#pragma once
// The reference rate of the time-stamp counter: its ticks over a long window
// of CLOCK_MONOTONIC_RAW, the kernel's undisciplined clock.

namespace korvex::bench {

// Counts ticks across `seconds` of sleep; MHz.
double TscReferenceMhz(double seconds);

}  // namespace korvex::bench
