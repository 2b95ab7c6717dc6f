#include "app/behaviour/clock_rate.h"

#include <bit>
#include <cstdint>

namespace korvex::app {

double MeasureClockRate(platform::Machine& machine) {
  const platform::PriorityClass process_priority = machine.ProcessPriorityClass();
  const platform::ThreadPriority thread_priority = machine.CurrentThreadPriority();
  machine.SetProcessPriorityClass(platform::PriorityClass::Realtime);
  machine.SetCurrentThreadPriority(platform::ThreadPriority::TimeCritical);
  // Each processor has its own counter and they need not agree: both readings
  // come from one. A thread the pin cannot describe (no processor below 32)
  // stays where it is; the whole set it had comes back afterwards.
  const platform::ProcessorSet saved = machine.SaveAffinity();
  const std::uint32_t affinity = saved.Mask32();
  if (affinity != 0) {
    machine.SetAffinityMask(std::uint32_t{1} << std::countr_zero(affinity));
    machine.YieldTimeSlice();
  }
  machine.SleepMs(kSettleMs);

  const std::uint64_t start = machine.TimeStampCounter();
  machine.SleepMs(kMeasureMs);
  const std::uint64_t end = machine.TimeStampCounter();

  if (affinity != 0) machine.RestoreAffinity(saved);
  machine.SetCurrentThreadPriority(thread_priority);
  machine.SetProcessPriorityClass(process_priority);

  // The whole 64-bit difference, taken modulo 2^64 so that a counter passing
  // its top still counts forward; cut to 32 bits it would wrap above 8589.9 MHz.
  const auto ticks = static_cast<std::int64_t>(end - start);
  if (ticks <= 0) return 0.0;
  constexpr double kTicksPerMhz = kMeasureMs * 1000.0;
  return static_cast<double>(ticks) / kTicksPerMhz;
}

}  // namespace korvex::app
