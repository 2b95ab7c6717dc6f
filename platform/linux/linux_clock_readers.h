#pragma once
// What Linux offers beside the addition chain for a processor's clock: the
// hardware cycles counter through perf_event_open, APERF and MPERF through
// the msr driver, and the time-stamp counter's rate the kernel calibrated.

#include <cstdint>

#include "platform/machine.h"

namespace platform::linux_clocks {

// Hardware cycles of the calling thread in user space (no root needed where
// /proc/sys/kernel/perf_event_paranoid is 2 or less).
CycleCounterOpening OpenPerfCycleCounter();
// APERF (0xE8) and MPERF (0xE7) from /dev/cpu/N/msr.
ActivityReading ReadMsrActivity(std::uint32_t processor);
// /sys/devices/system/cpu/cpu0/tsc_freq_khz where the kernel exports it,
// else "cpu MHz" of /proc/cpuinfo where that is the kernel's calibration.
StatedRate KernelTscRate();

}  // namespace platform::linux_clocks
