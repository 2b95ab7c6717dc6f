#include "app/behaviour/clock_rate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/simulated/simulated_machine.h"
#include "tests/support/test_support.h"

namespace korvex::app {
namespace {

platform::SimulatedMachine MachineAt(double mhz) { return platform::SimulatedMachine(test::DumpOf({{}}), mhz); }

TEST(MeasureClockRate, RaisesPrioritiesPinsSettlesMeasuresAndRestoresAffinityThenThreadFirst) {
  platform::SimulatedMachine machine(test::DumpOf({{}, {}, {}}), 2400.0);
  machine.SetProcessPriorityClass(platform::PriorityClass::High);
  machine.SetCurrentThreadPriority(platform::ThreadPriority::Highest);
  machine.SetAffinityMask(0b110);
  machine.ClearLogs();

  MeasureClockRate(machine);

  const std::vector<std::string> expected = {"process-priority 256", "thread-priority 15", "affinity 2",
                                             "sleep 10",             "tsc",                "sleep 500",
                                             "tsc",                  "affinity 6",         "thread-priority 2",
                                             "process-priority 128"};
  EXPECT_EQ(machine.CallLog(), expected);
  EXPECT_EQ(machine.ProcessPriorityClass(), platform::PriorityClass::High);
  EXPECT_EQ(machine.CurrentThreadPriority(), platform::ThreadPriority::Highest);
  EXPECT_EQ(machine.AffinityMask(), 0b110U);
}

TEST(MeasureClockRate, DividesTheTicksOfFiveHundredMillisecondsByHalfAMillion) {
  struct Case {
    double tsc_mhz;
    double expected;
  };
  const Case cases[] = {
      {2400.0, 2400.0},
      {733.0, 733.0},
      {1999.96, 1999.96},
      // More than 2^32 ticks in 500 ms: the whole difference counts, nothing wraps.
      {8589.936, 8589.936},
      {12000.0, 12000.0},
  };
  for (const Case& c : cases) {
    platform::SimulatedMachine machine = MachineAt(c.tsc_mhz);
    machine.AdvanceMs(123'456);  // the counter does not start at 0
    EXPECT_NEAR(MeasureClockRate(machine), c.expected, 1e-5) << c.tsc_mhz << " MHz";
  }
}

// The counter sits 10^7 cycles below 2^64 at the first reading and passes its
// top during the measurement: it still went forward.
TEST(MeasureClockRate, ACounterPassingItsTopStillCountsForward) {
  platform::SimulatedMachine machine = MachineAt(2400.0);
  const std::int64_t cycles_of_the_settling = 2400 * 10'000;
  machine.JumpTimeStampCounterAt(0, -(cycles_of_the_settling + 10'000'000));
  EXPECT_NEAR(MeasureClockRate(machine), 2400.0, 1e-5);
}

// A counter that went backwards or stood still between the two readings is a
// failed measurement, never a rate of about 3.7 x 10^13 MHz.
TEST(MeasureClockRate, ACounterThatDidNotMoveForwardIsAFailedMeasurement) {
  struct Case {
    const char* what;
    double tsc_mhz;
    std::int64_t jump;
  };
  const Case cases[] = {
      {"jumps back by a second's worth", 2400.0, -2'400'000'000},
      {"jumps back by exactly the ticks counted", 2400.0, -1'200'000'000},
      {"stands still", 0.0, 0},
  };
  for (const Case& c : cases) {
    platform::SimulatedMachine machine(test::DumpOf({{}, {}}), c.tsc_mhz);
    machine.AdvanceMs(1000);
    machine.JumpTimeStampCounterAt(1'200'000'000, c.jump);  // between the readings, 10 and 510 ms from now
    EXPECT_EQ(MeasureClockRate(machine), 0.0) << c.what;
    EXPECT_EQ(machine.AffinityMask(), 0b11U) << c.what << ": the affinity is restored all the same";
  }
}

// The pin names processors 0 to 31; what it restores is the whole set the
// thread had, and a thread on none of 0 to 31 is left where it is.
TEST(MeasureClockRate, OnMoreThanThirtyTwoProcessorsTheWholeSetComesBack) {
  for (const std::size_t count : {std::size_t{64}, std::size_t{300}}) {
    platform::SimulatedMachine machine(test::DumpOf(std::vector<test::Leaves>(count)), 2400.0);
    platform::ProcessorSet beyond;
    beyond.Add(40);
    beyond.Add(count - 1);
    for (const platform::ProcessorSet& before : {platform::ProcessorSet::FirstProcessors(count), beyond}) {
      machine.RestoreAffinity(before);
      machine.ClearLogs();
      EXPECT_NEAR(MeasureClockRate(machine), 2400.0, 1e-5) << count;
      EXPECT_EQ(machine.SaveAffinity(), before) << count;
    }
    EXPECT_EQ(machine.AffinityLog(), std::vector<std::uint32_t>{}) << count << ": no pin names processor 40";
  }
}

TEST(MeasureClockRate, TakesFiveHundredTenMillisecondsOfTheMachinesTime) {
  platform::SimulatedMachine machine = MachineAt(1000.0);
  MeasureClockRate(machine);
  EXPECT_EQ(machine.NowNs(), 510'000'000U);
}

}  // namespace
}  // namespace korvex::app
