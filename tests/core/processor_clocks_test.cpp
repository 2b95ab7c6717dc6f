// Every processor's clock alone and all at once on the simulated machine:
// the order of the loads, the all-core start, the second method and its
// failures, and the grouping by core type, with a recorded hybrid processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::VendorLeaf;

// Leaf 0 reaching leaf 6, whose ECX bit 0 says APERF/MPERF are there.
korvex::test::Leaves ProcessorWithActivityCounters(bool offered) {
  return {{0, VendorLeaf("GenuineIntel", 6)}, {6, {0, 0, offered ? 1U : 0U, 0}}};
}

class ProcessorClocksTest : public ::testing::Test {
 protected:
  platform::SimulatedMachine machine{DumpOf(std::vector<korvex::test::Leaves>(4, ProcessorWithActivityCounters(true)))};
  AdditionChain chain = [this](std::uint64_t additions) { machine.RunAdditions(additions); };

  void SetUp() override {
    // A nanosecond counter, so that the figures come out exact.
    machine.SetPerformanceFrequency(1'000'000'000);
    // Alone each processor runs at 3000 MHz and 100 more per number; all at
    // once each at 2500 and 10 more per number.
    machine.SetCoreClock([](std::size_t processor, std::uint64_t, bool together) {
      return together ? 2500.0 + 10.0 * static_cast<double>(processor) : 3000.0 + 100.0 * static_cast<double>(processor);
    });
  }
};

TEST_F(ProcessorClocksTest, EachAloneInTurnThenAllStartedTogether) {
  std::vector<std::string> told;
  const auto clocks = MeasureProcessorClocks(machine, {0, 1, 2, 3}, chain, true,
                                             [&](std::string_view step, std::size_t done, std::size_t total) {
                                               told.push_back(std::string(step) + " " + std::to_string(done) + "/" +
                                                              std::to_string(total));
                                             });
  ASSERT_EQ(clocks.size(), 4U);
  for (std::uint32_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(clocks[p].processor, p);
    ASSERT_TRUE(clocks[p].alone && clocks[p].all_core);
    EXPECT_DOUBLE_EQ(clocks[p].alone->mhz, 3000.0 + 100.0 * p);
    EXPECT_DOUBLE_EQ(clocks[p].all_core->mhz, 2500.0 + 10.0 * p);
    EXPECT_DOUBLE_EQ(clocks[p].alone->spread_pct, 0.0);
  }
  std::vector<std::string> together;
  for (const std::string& entry : machine.CallLog()) {
    if (entry.starts_with("together")) together.push_back(entry);
  }
  EXPECT_EQ(together, (std::vector<std::string>{"together 0", "together 1", "together 2", "together 3",
                                                "together 0 1 2 3"}));
  EXPECT_EQ(told, (std::vector<std::string>{"alone 0/4", "alone 1/4", "alone 2/4", "alone 3/4", "all at once 4/4"}));
  // Alone 180 ms each, then 180 ms for all at once (a little more for the last runs).
  EXPECT_GE(machine.NowNs(), 5 * 180'000'000ULL);
  EXPECT_LT(machine.NowNs(), 5 * 182'000'000ULL);
}

TEST_F(ProcessorClocksTest, OneProcessorIsMeasuredAloneOnly) {
  const auto clocks = MeasureProcessorClocks(machine, {2}, chain, false);
  ASSERT_EQ(clocks.size(), 1U);
  ASSERT_TRUE(clocks[0].alone.has_value());
  EXPECT_DOUBLE_EQ(clocks[0].alone->mhz, 3200.0);
  EXPECT_FALSE(clocks[0].all_core.has_value());
  const std::vector<std::string> log = machine.CallLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "together 2"), 1);
}

// The thread's cycles first, APERF/MPERF where those fail, and where both
// fail the reasons, never a figure.
TEST_F(ProcessorClocksTest, TheSecondMethodChecksTheChainOrSaysWhyThereIsNone) {
  struct Case {
    const char* cycles_failure;
    const char* activity_failure;
    bool activity_offered;
    bool has_counter;
    const char* method_ends;
  };
  const Case cases[] = {
      {"", "", true, true, "second method: virtual cycles"},
      {"no PMU", "", true, true, "second method: APERF/MPERF"},
      {"no PMU", "not permitted", true, false,
       "second method: none: virtual cycles: no PMU; APERF/MPERF: not permitted"},
      {"not permitted (perf_event_paranoid 3)", "", false, false,
       "second method: none: virtual cycles: not permitted (perf_event_paranoid 3); APERF/MPERF: not offered (CPUID "
       "leaf 6 ECX bit 0 clear)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method_ends);
    machine.SetCycleCounterUnavailable(c.cycles_failure);
    machine.SetActivityCountersUnavailable(c.activity_failure);
    machine.SetLeaf(1, 6, {0, 0, c.activity_offered ? 1U : 0U, 0});
    const auto clocks = MeasureProcessorClocks(machine, {1}, chain, false);
    ASSERT_TRUE(clocks[0].alone.has_value());
    EXPECT_TRUE(clocks[0].method.ends_with(c.method_ends)) << clocks[0].method;
    ASSERT_EQ(clocks[0].alone->counter_mhz.has_value(), c.has_counter);
    // Virtual cycles and APERF both count one cycle an addition: they agree with the chain.
    if (c.has_counter) {
      EXPECT_NEAR(*clocks[0].alone->counter_mhz, 3100.0, 0.2);
    }
  }
}

// A counter that opens but never moves (as Wine's QueryThreadCycleTime
// here) is named with the reason it gave no figure.
TEST_F(ProcessorClocksTest, ACounterThatNeverMovesSaysSo) {
  // Time passes, but no cycle is counted.
  const AdditionChain uncounted = [this](std::uint64_t) { machine.AdvanceMs(1); };
  const auto clocks = MeasureProcessorClocks(machine, {0}, uncounted, false);
  ASSERT_TRUE(clocks[0].alone.has_value());
  EXPECT_FALSE(clocks[0].alone->counter_mhz.has_value());
  EXPECT_TRUE(clocks[0].method.ends_with("second method: virtual cycles (it did not count in every window)"))
      << clocks[0].method;
}

TEST(ClocksByCoreType, TheMediansOfEachTypeInTheOrderOfTypes) {
  const auto clock = [](double mhz) { return CoreClock{mhz, 0.0, {mhz}, std::nullopt}; };
  const std::vector<ProcessorClock> clocks = {
      {0, clock(5000.0), clock(4500.0), ""}, {1, clock(5100.0), clock(4600.0), ""},
      {2, clock(3800.0), clock(3500.0), ""}, {3, clock(3900.0), std::nullopt, ""},
      {4, clock(3700.0), clock(3300.0), ""}, {5, std::nullopt, std::nullopt, ""},
  };
  const std::vector<CoreType> types = {CoreType::Performance, CoreType::Performance, CoreType::Efficiency,
                                       CoreType::Efficiency,  CoreType::Efficiency,  CoreType::LowPowerEfficiency};
  const auto groups = ClocksByCoreType(clocks, types);
  ASSERT_EQ(groups.size(), 3U);
  EXPECT_EQ(groups[0].type, CoreType::Performance);
  EXPECT_EQ(groups[0].processors, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(groups[0].alone_mhz, 5050.0);
  EXPECT_EQ(groups[0].all_core_mhz, 4550.0);
  EXPECT_EQ(groups[1].processors, (std::vector<std::uint32_t>{2, 3, 4}));
  EXPECT_EQ(groups[1].alone_mhz, 3800.0);
  EXPECT_EQ(groups[1].all_core_mhz, 3400.0) << "of the two that have one";
  EXPECT_EQ(groups[2].type, CoreType::LowPowerEfficiency);
  EXPECT_FALSE(groups[2].alone_mhz.has_value());
}

// A real hybrid processor: its own leaves say which processor is which kind,
// and each kind's clock comes out as its own group.
TEST(ClocksByCoreType, ARecordedHybridProcessorGroupsItsPerformanceAndEfficiencyCores) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  korvex::test::SimulatedMachineScope scope(korvex::test::DumpPath("intel/12th-gen-intel-core-i3-1220p.txt"));
  std::vector<CoreType> types;
  std::vector<std::uint32_t> processors;
  const std::uint32_t count = GlobalCpu().ProcessorCount()->Count()->Value();
  for (std::uint32_t p = 0; p < count; ++p) {
    processors.push_back(p);
    types.push_back(CoreTypeOf(ProcessorRegisters(static_cast<std::uint8_t>(p))));
  }
  // Performance cores at 4400 MHz alone, efficiency cores at 3300.
  scope->SetPerformanceFrequency(1'000'000'000);
  scope->SetCoreClock([&types](std::size_t p, std::uint64_t, bool together) {
    const double mhz = types[p] == CoreType::Performance ? 4400.0 : 3300.0;
    return together ? mhz - 400.0 : mhz;
  });
  const auto clocks =
      MeasureProcessorClocks(scope.machine(), processors, [&](std::uint64_t n) { scope->RunAdditions(n); }, true);
  const auto groups = ClocksByCoreType(clocks, types);
  ASSERT_EQ(groups.size(), 2U);
  EXPECT_EQ(groups[0].type, CoreType::Performance);
  EXPECT_EQ(groups[0].processors.size(), 4U) << "two performance cores, two threads each";
  EXPECT_EQ(groups[0].alone_mhz, 4400.0);
  EXPECT_EQ(groups[0].all_core_mhz, 4000.0);
  EXPECT_EQ(groups[1].type, CoreType::Efficiency);
  EXPECT_EQ(groups[1].processors.size(), 8U);
  EXPECT_EQ(groups[1].alone_mhz, 3300.0);
  EXPECT_EQ(groups[1].all_core_mhz, 2900.0);
}

}  // namespace
}  // namespace divir
