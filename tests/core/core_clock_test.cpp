// The core clock: which recorded processors report an invariant time-stamp
// counter, the timing of the addition chain over an injected counter, and the
// measurement on this machine and on a replayed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

// Read off each dump by hand: CPUID 0x80000007 EDX bit 8, where 0x80000000
// reaches 0x80000007. Every other recorded processor reports none.
const std::set<std::string> kInvariantCounter = {
    "amd/amd-4700s-8-core-processor-desktop-kit.txt",
    "amd/amd-a10-4600m-apu-with-radeon-hd-graphics.txt",
    "amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt",
    "amd/amd-c-50-processor.txt",
    "amd/amd-fx-8150-eight-core-processor.txt",
    "amd/amd-phenom-9500-quad-core-processor.txt",
    "amd/amd-ryzen-5-7600x-6-core-processor.txt",
    "hygon/hygon-c86-7185-32-core-processor.txt",
    "intel/12th-gen-intel-core-i3-1220p.txt",
    "intel/genuine-intel-cpu-4000.txt",
    "intel/intel-cc150-cpu.txt",
    "intel/intel-celeron-cpu-g1610.txt",
    "intel/intel-core-cpu-q-820.txt",
    "intel/intel-core-i3-4130-cpu.txt",
    "zhaoxin/zhaoxin-kaixian-kx-6000g.txt",
};

TEST(InvariantTimeStampCounter, EveryRecordedProcessorAsReadOffItsDump) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  std::size_t invariant = 0;
  for (const std::string& path : korvex::test::AllDumpFiles()) {
    const std::string file =
        std::filesystem::path(path).lexically_relative(korvex::test::DumpsFolder()).generic_string();
    SCOPED_TRACE(file);
    SimulatedMachineScope scope(path);
    const bool expected = kInvariantCounter.contains(file);
    invariant += expected ? 1 : 0;
    const auto last = static_cast<std::uint8_t>(GlobalCpu().ProcessorCount()->Count()->Value() - 1);
    EXPECT_EQ(InvariantTimeStampCounter(0), expected);
    EXPECT_EQ(InvariantTimeStampCounter(last), expected) << "processor " << int{last};
  }
  EXPECT_EQ(invariant, kInvariantCounter.size()) << "a listed dump is missing";
}

TEST(InvariantTimeStampCounter, OnlyBitEightOfASupportedLeafCounts) {
  // Leaf 0x80000007 holds bit 8 but 0x80000000 reaches only 0x80000006: not supported, not read.
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("AuthenticAMD", 1)},
                                       {0x80000000, {0x80000006, 0, 0, 0}},
                                       {0x80000007, {0, 0, 0, 0x100}}}}));
  EXPECT_FALSE(InvariantTimeStampCounter(0));
  scope->SetLeaf(0, 0x80000000, {0x80000007, 0, 0, 0});
  EXPECT_TRUE(InvariantTimeStampCounter(0));
  scope->SetLeaf(0, 0x80000007, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFEFF});
  EXPECT_FALSE(InvariantTimeStampCounter(0));
}

// A chain whose runs take whatever virtual time the test says, on a machine
// whose high-resolution counter ticks 10 million times a second.
class InjectedCounter : public ::testing::Test {
 protected:
  platform::SimulatedMachine machine{DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}})};
  std::vector<std::uint64_t> additions_per_run;

  std::optional<CoreClock> Time(const std::function<std::uint32_t(std::size_t run)>& ms_of_run) {
    return TimeAdditionChain(machine, [&](std::uint64_t additions) {
      additions_per_run.push_back(additions);
      machine.AdvanceMs(ms_of_run(additions_per_run.size() - 1));
    });
  }
};

TEST_F(InjectedCounter, EachWindowsMedianRunGivesMegahertzWithOneDecimal) {
  // 2^18 additions in 2 ms is 131.072 MHz. One run in three is slower (the
  // thread lost the processor), one faster: neither extreme nor the mean counts.
  const std::uint32_t ms[] = {1, 2, 5};
  const auto clock = Time([&](std::size_t run) { return ms[run % 3]; });
  ASSERT_TRUE(clock.has_value());
  EXPECT_DOUBLE_EQ(clock->mhz, 131.1);
  EXPECT_EQ(clock->windows_mhz.size(), static_cast<std::size_t>(kWindows));
  EXPECT_DOUBLE_EQ(clock->spread_pct, 0.0) << "every window's median is the 2 ms run";
  EXPECT_FALSE(clock->counter_mhz.has_value()) << "no second counter was given";
  for (const std::uint64_t additions : additions_per_run) EXPECT_EQ(additions, kChainAdditions);
}

TEST_F(InjectedCounter, WarmUpRunsAreNotTimedAndTheWholeTakesUnderAFifthOfASecond) {
  // 30 warm-up runs of 1 ms are as many as the 30 timed runs of 5 ms, and still do not count.
  const auto clock = Time([](std::size_t run) { return run < 30 ? 1U : 5U; });
  ASSERT_TRUE(clock.has_value());
  EXPECT_DOUBLE_EQ(clock->mhz, 52.4);
  EXPECT_GE(machine.NowNs(), 180'000'000U);
  EXPECT_LE(machine.NowNs(), 190'000'000U);
}

TEST_F(InjectedCounter, ACounterWithoutFrequencyOrMovementGivesNothing) {
  machine.SetPerformanceFrequency(0);
  EXPECT_FALSE(Time([](std::size_t) { return 1U; }).has_value());
  machine.SetPerformanceFrequency(10'000'000);
  machine.StopPerformanceCounter(true);
  EXPECT_FALSE(Time([](std::size_t) { return 1U; }).has_value()) << "and the runs are bounded";
}

// The spread is the windows' highest less their lowest, in % of the median:
// a clock that moves between windows says so.
TEST(CoreClockWindows, TheSpreadSaysHowFarTheWindowsMoved) {
  platform::SimulatedMachine machine{DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}})};
  machine.SetPerformanceFrequency(1'000'000'000);
  const double window_mhz[] = {2000.0, 2010.0, 1990.0, 2000.0, 2020.0};
  machine.SetCoreClock([&](std::size_t, std::uint64_t now_ns, bool) {
    const std::uint64_t since_warm_up = now_ns < 30'000'000 ? 0 : now_ns - 30'000'000;
    return window_mhz[std::min<std::uint64_t>(since_warm_up / 30'000'000, 4)];
  });
  const auto clock = TimeAdditionChain(machine, [&](std::uint64_t n) { machine.RunAdditions(n); });
  ASSERT_TRUE(clock.has_value());
  ASSERT_EQ(clock->windows_mhz.size(), 5U);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(clock->windows_mhz[i], window_mhz[i], 0.01) << i;
  EXPECT_DOUBLE_EQ(clock->mhz, 2000.0);
  EXPECT_DOUBLE_EQ(clock->spread_pct, 1.5);
}

TEST(CoreClock, ThisMachineRunsAtAPlausibleRate) {
  const auto clock = MeasureCoreClock(0);
  ASSERT_TRUE(clock.has_value());
  EXPECT_GT(clock->mhz, 100.0);
  EXPECT_LT(clock->mhz, 10000.0);
  EXPECT_EQ(clock->mhz, std::round(clock->mhz * 10.0) / 10.0) << "one decimal";
  EXPECT_GE(clock->spread_pct, 0.0);
}

TEST(CoreClock, AReplayedProcessorHasNoneAndIsLeftAlone) {
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}, {{0, VendorLeaf("GenuineIntel", 1)}}}));
  scope->ClearLogs();
  EXPECT_FALSE(MeasureCoreClock(1).has_value());
  EXPECT_TRUE(scope->AffinityLog().empty());
  EXPECT_TRUE(scope->CallLog().empty());
  EXPECT_EQ(scope->NowNs(), 0U);
}

}  // namespace
}  // namespace divir
