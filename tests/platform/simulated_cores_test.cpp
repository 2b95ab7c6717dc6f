// The simulated machine's cores: additions at the clocks a test sets, the
// counters that count them or the failures a test sets, and threads that run
// together in virtual time.

#include <gtest/gtest.h>

#include <vector>

#include "platform/simulated/simulated_machine.h"

namespace platform {
namespace {

// The processors hold no recorded leaves; these tests need only their number.
CpuidDump Processors(std::size_t count) {
  CpuidDump dump;
  dump.processors.resize(count);
  return dump;
}

TEST(SimulatedCores, AdditionsTakeTheirCyclesAtTheProcessorsClockAndAreCounted) {
  SimulatedMachine machine(Processors(2), 1000.0);
  machine.SetCoreClock([](std::size_t processor, std::uint64_t, bool) { return processor == 0 ? 2000.0 : 4000.0; });
  CycleCounterOpening opening = machine.OpenThreadCycleCounter();
  ASSERT_TRUE(opening.counter);
  // An addition takes one cycle, so 2,000,000 of them at 2000 MHz last 1000 microseconds, or
  // 1,000,000 ns.
  machine.RunAdditions(2'000'000);
  EXPECT_EQ(machine.NowNs(), 1'000'000U) << "2 million cycles at 2000 MHz";
  EXPECT_EQ(opening.counter->Cycles(), 2'000'000U);
  // Mask 2 is bit 1, which moves the thread to processor 1 at 4000 MHz. The same additions now
  // take 500,000 ns, and the counter opened before the move goes on counting.
  machine.SetAffinityMask(2);
  machine.RunAdditions(2'000'000);
  EXPECT_EQ(machine.NowNs(), 1'500'000U);
  EXPECT_EQ(opening.counter->Cycles(), 4'000'000U) << "the thread's cycles, wherever it ran";
  // Activity counts belong to the processor, so this one shows the second run alone. APERF over
  // MPERF is 4, the 4000 MHz core clock over the counter's 1000.
  const ActivityReading second = machine.ReadActivityCounters(1);
  ASSERT_TRUE(second.counts.has_value());
  EXPECT_EQ(second.counts->aperf, 2'000'000U);
  EXPECT_EQ(second.counts->mperf, 500'000U) << "MPERF at the counter's 1000 MHz for 0.5 ms";
}

TEST(SimulatedCores, FailuresAreTheTestsToSet) {
  SimulatedMachine machine(Processors(1));
  EXPECT_FALSE(machine.OperatingSystemTscRate().mhz.has_value());
  EXPECT_FALSE(machine.OperatingSystemTscRate().source.empty());
  machine.SetCycleCounterUnavailable("no PMU");
  machine.SetActivityCountersUnavailable("not permitted");
  machine.SetOperatingSystemTscRate({2096.0, "the kernel's tsc_freq_khz"});
  // The text set as the failure comes back unchanged as the reason, with no counter beside it.
  const CycleCounterOpening opening = machine.OpenThreadCycleCounter();
  EXPECT_FALSE(opening.counter);
  EXPECT_EQ(opening.unavailable, "no PMU");
  const ActivityReading reading = machine.ReadActivityCounters(0);
  EXPECT_FALSE(reading.counts.has_value());
  EXPECT_EQ(reading.unavailable, "not permitted");
  EXPECT_EQ(machine.OperatingSystemTscRate().mhz, 2096.0);
  machine.SetCycleCounterUnavailable("");
  EXPECT_TRUE(machine.OpenThreadCycleCounter().counter);
}

TEST(SimulatedCores, ThreadsRunTogetherFromOneVirtualMomentEachPinned) {
  SimulatedMachine machine(Processors(3));
  machine.SetCoreClock([](std::size_t, std::uint64_t, bool together) { return together ? 1000.0 : 2000.0; });
  // Moves virtual time off zero, so the start times below show that the threads begin at the
  // present moment.
  machine.AdvanceMs(5);
  std::vector<std::size_t> ran_on;
  std::vector<std::uint64_t> started_at;
  // The index is the place in the list, not the processor: 0 runs on processor 2, 1 on processor
  // 0. The bodies append to shared vectors without a lock, so the test relies on the simulation
  // running them one after another in list order.
  machine.RunPinnedTogether({2, 0}, [&](std::size_t i) {
    ran_on.push_back(machine.CurrentProcessor());
    started_at.push_back(machine.NowNs());
    machine.RunAdditions(1'000'000 * (i + 1));  // 1 ms, then 2 ms, at 1000 MHz together
  });
  EXPECT_EQ(ran_on, (std::vector<std::size_t>{2, 0}));
  EXPECT_EQ(started_at, (std::vector<std::uint64_t>{5'000'000, 5'000'000}));
  // 5 ms plus the longer 2 ms; the two durations overlap and are not added up.
  EXPECT_EQ(machine.NowNs(), 7'000'000U) << "where the longer one ended";
  EXPECT_EQ(machine.CallLog().back(), "together 2 0");
  EXPECT_EQ(machine.CurrentProcessor(), 0U) << "the caller's own set is untouched";
  // A single thread does not count as together, so its 2,000,000 cycles take 1 ms at 2000 MHz and
  // not 2 ms at 1000.
  machine.RunPinnedTogether({1}, [&](std::size_t) { machine.RunAdditions(2'000'000); });
  EXPECT_EQ(machine.NowNs(), 8'000'000U) << "alone at 2000 MHz";
}

}  // namespace
}  // namespace platform
