// The real machine's clock readers and threads that start together: what
// holds on every Linux machine, whether it has a PMU and an msr driver or not.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/machine.h"

namespace platform {
namespace {

// Every failure names its cause; where the counter is there it counts.
TEST(RealClockReaders, TheCyclesCounterCountsOrSaysWhyNot) {
  CycleCounterOpening opening = RealMachine().OpenThreadCycleCounter();
  EXPECT_EQ(opening.source, "perf_event_open cycles");
  // A machine without a usable counter passes too, provided the reason starts in one of the known
  // ways.
  if (!opening.counter) {
    EXPECT_TRUE(opening.unavailable.starts_with("no PMU") || opening.unavailable.starts_with("not permitted") ||
                opening.unavailable.starts_with("not offered") || opening.unavailable.starts_with("perf_event_open"))
        << opening.unavailable;
    return;
  }
  EXPECT_TRUE(opening.unavailable.empty());
  const std::uint64_t before = opening.counter->Cycles();
  // volatile makes the compiler keep every read and write of sum; otherwise it could drop the loop
  // and leave nothing to count.
  volatile std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < 1'000'000; ++i) sum = sum + i;
  // Each pass reads back what the last one wrote, so a working counter is expected to gain more
  // than one cycle a pass.
  EXPECT_GT(opening.counter->Cycles(), before + 1'000'000);
}

TEST(RealClockReaders, ActivityCountersAreReadOrTheReasonIsGiven) {
  const ActivityReading reading = RealMachine().ReadActivityCounters(0);
  // The two conditions must differ: either counts or a reason, not both and not neither.
  EXPECT_NE(reading.counts.has_value(), !reading.unavailable.empty()) << reading.unavailable;
  // 1U << 20 is 1048576, the number expected in the path below.
  const ActivityReading beyond = RealMachine().ReadActivityCounters(1U << 20);
  EXPECT_FALSE(beyond.counts.has_value());
  EXPECT_NE(beyond.unavailable.find("/dev/cpu/1048576/msr"), std::string::npos) << beyond.unavailable;
}

TEST(RealClockReaders, TheSystemsRateComesWithItsSource) {
  const StatedRate rate = RealMachine().OperatingSystemTscRate();
  EXPECT_FALSE(rate.source.empty());
  if (rate.mhz) {
    EXPECT_GT(*rate.mhz, 0.0);
  }
}

TEST(RealMachineTogether, EachThreadRunsOnItsProcessorAfterAllArePlaced) {
  Machine& machine = RealMachine();
  const ProcessorSet allowed = machine.SaveAffinity();
  std::vector<std::uint32_t> processors;
  // Takes up to four processors from the allowed set, as numbers need not start at 0 or be
  // consecutive.
  for (std::uint32_t cpu = 0; cpu < allowed.End() && processors.size() < 4; ++cpu) {
    if (allowed.Contains(cpu)) processors.push_back(cpu);
  }
  // -1 is no processor number, so a body that did not run shows up in the comparison.
  std::vector<int> ran_on(processors.size(), -1);
  std::atomic<std::size_t> started{0};
  std::vector<std::size_t> started_when_running(processors.size(), 0);
  machine.RunPinnedTogether(processors, [&](std::size_t i) {
    // Threads write only their own elements, so the vectors need no lock; the shared count is
    // atomic.
    started_when_running[i] = ++started;
    ran_on[i] = sched_getcpu();
  });
  for (std::size_t i = 0; i < processors.size(); ++i) EXPECT_EQ(ran_on[i], static_cast<int>(processors[i])) << i;
  EXPECT_EQ(started.load(), processors.size());
  EXPECT_EQ(machine.SaveAffinity(), allowed) << "the caller's affinity is left alone";
  // The exception starts on another thread and must reach the caller.
  EXPECT_THROW(machine.RunPinnedTogether(processors, [](std::size_t i) {
    if (i == 0) throw std::runtime_error("body failed");
  }),
               std::runtime_error);
}

}  // namespace
}  // namespace platform
