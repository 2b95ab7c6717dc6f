#include "app/behaviour/clock_rate.h"

#include <cstdint>

namespace korvex::app {

double MeasureClockRate(platform::Machine& machine) {
  const platform::PriorityClass process_priority = machine.ProcessPriorityClass();
  const platform::ThreadPriority thread_priority = machine.CurrentThreadPriority();
  machine.SetProcessPriorityClass(platform::PriorityClass::Realtime);
  machine.SetCurrentThreadPriority(platform::ThreadPriority::TimeCritical);
  machine.SleepMs(kSettleMs);

  const std::uint64_t start = machine.TimeStampCounter();
  machine.SleepMs(kMeasureMs);
  const std::uint64_t end = machine.TimeStampCounter();

  machine.SetCurrentThreadPriority(thread_priority);
  machine.SetProcessPriorityClass(process_priority);

  // The whole 64-bit difference: cut to 32 bits it would wrap above 8589.9 MHz.
  constexpr double kTicksPerMhz = kMeasureMs * 1000.0;
  return static_cast<double>(end - start) / kTicksPerMhz;
}

}  // namespace korvex::app
