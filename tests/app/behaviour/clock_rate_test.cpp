#include "app/behaviour/clock_rate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/simulated_machine.h"
#include "tests/support/test_support.h"

namespace korvex::app {
namespace {

platform::SimulatedMachine MachineAt(double mhz) { return platform::SimulatedMachine(test::DumpOf({{}}), mhz); }

TEST(MeasureClockRate, RaisesPrioritiesSettlesMeasuresAndRestoresThreadFirst) {
  platform::SimulatedMachine machine = MachineAt(2400.0);
  machine.SetProcessPriorityClass(platform::PriorityClass::High);
  machine.SetCurrentThreadPriority(platform::ThreadPriority::Highest);
  machine.ClearLogs();

  MeasureClockRate(machine);

  const std::vector<std::string> expected = {"process-priority 256", "thread-priority 15", "sleep 10", "tsc",
                                             "sleep 500",            "tsc",                "thread-priority 2",
                                             "process-priority 128"};
  EXPECT_EQ(machine.CallLog(), expected);
  EXPECT_EQ(machine.ProcessPriorityClass(), platform::PriorityClass::High);
  EXPECT_EQ(machine.CurrentThreadPriority(), platform::ThreadPriority::Highest);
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

TEST(MeasureClockRate, TakesFiveHundredTenMillisecondsOfTheMachinesTime) {
  platform::SimulatedMachine machine = MachineAt(1000.0);
  MeasureClockRate(machine);
  EXPECT_EQ(machine.NowNs(), 510'000'000U);
}

}  // namespace
}  // namespace korvex::app
