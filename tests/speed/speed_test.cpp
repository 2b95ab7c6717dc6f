/*
 * Checks how a processor's speed is measured and rounded, mostly on a simulated machine whose
 * time-stamp counter starts out at 2394.99 MHz. Each call of Speed measures at that moment, so a
 * changed rate or counter has to be set on the scope before it. NormaliseMhz is tested by itself,
 * with no machine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

TEST(NormaliseMhz, SnapsToTheNearestStepTiesUp) {
  // 2395 is midway between 2390 and 2400 and goes up; 4294967295 goes up to 4294967300, which
  // wraps in 32 bits to 4.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {2394, 2390}, {2395, 2400}, {1665, 1666}, {1833, 1833}, {2999, 3000}, {2008, 2000},
      {2009, 2017}, {0, 0},       {66, 66},     {67, 67},     {75, 80},     {4294967295, 4294967300 % 4294967296},
  };
  for (const auto& [measured, nominal] : cases) EXPECT_EQ(NormaliseMhz(measured), nominal) << measured;
}

class SpeedMeasurement : public ::testing::Test {
 protected:
  SimulatedMachineScope scope{DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}}), 2394.99};
};

TEST_F(SpeedMeasurement, TruncatesTheMeasuredRateAndSnapsTheNominal) {
  const Ref<IProcessorSpeedInformation> speed = GlobalCpu().Processors(0)->Speed();
  // 2394.99 is cut to 2394, which snaps to 2390; rounded to 2395 first, it would have snapped to
  // 2400.
  EXPECT_EQ(speed->Measured()->Value(), 2394U);
  EXPECT_EQ(speed->Nominal()->Value(), 2390U);
  EXPECT_EQ(speed->Nominal()->AsSpeed(), "2.4 Ghz");
}

TEST_F(SpeedMeasurement, RunsInAWorkerAtTimeCriticalPriorityOverTwoHundredMilliseconds) {
  const std::uint64_t start = scope->NowNs();
  (void)GlobalCpu().Processors(0)->Speed();
  const auto log = scope->CallLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "thread-priority 15"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "sleep 200"), log.end());
  EXPECT_EQ(scope->NowNs() - start, 200'000'000U);
  EXPECT_EQ(scope->CurrentThreadPriority(), platform::ThreadPriority::Normal) << "the caller's priority is untouched";
}

TEST_F(SpeedMeasurement, EveryCallMeasuresAgain) {
  const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
  EXPECT_EQ(cpu->Speed()->Measured()->Value(), 2394U);
  scope->SetTimeStampRateMhz(1000.0);
  EXPECT_EQ(cpu->Speed()->Measured()->Value(), 1000U);
}

TEST_F(SpeedMeasurement, NoCounterMeansZeroNotADivisionByZero) {
  scope->SetPerformanceFrequency(0);
  EXPECT_EQ(GlobalCpu().Processors(0)->Speed()->Measured()->Value(), 0U);
  // The frequency is put back so that only the stopped counter, with no time elapsed, is tested.
  scope->SetPerformanceFrequency(10'000'000);
  scope->StopPerformanceCounter(true);
  const Ref<IProcessorSpeedInformation> speed = GlobalCpu().Processors(0)->Speed();
  EXPECT_EQ(speed->Measured()->Value(), 0U);
  EXPECT_EQ(speed->Nominal()->Value(), 0U);
}

TEST_F(SpeedMeasurement, RatesBeyondThirtyTwoBitsAreNoMeasurement) {
  // 5e9 MHz exceeds 4294967295, so it gives 0 and not a wrapped value.
  scope->SetTimeStampRateMhz(5e9);
  EXPECT_EQ(GlobalCpu().Processors(0)->Speed()->Measured()->Value(), 0U);
}

}  // namespace
}  // namespace divir
