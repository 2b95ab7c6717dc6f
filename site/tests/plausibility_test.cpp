// The rules that mark a score implausible, and the figures read from counts
// per speed, each as a table of cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "site/core/figures.h"
#include "site/core/plausibility.h"
#include "site/core/public_id.h"

namespace korvex::site {
namespace {

// Checks pure functions without a store or a server: the verdict on a score, the statistics drawn
// from counts per speed, and the form of public ids. Verdicts are compared with a table of cases
// placed on both sides of each bound. The statistics are compared with a plain calculation over
// the sorted speeds they were counted from, so the two ways of computing must agree.
constexpr const char* kIntel = "Intel Corporation";
constexpr const char* kAmd = "Advanced Micro Devices";
constexpr const char* kIntelFamily6 = "x86 Family 6 Model 58 Stepping 9";

TEST(PlausibilityTest, EachRuleOnBothSidesOfItsBound) {
  struct Case {
    int speed;
    const char* name;
    const char* vendor;
    const char* signature;
    bool plausible;
    const char* reason_holds;
  };
  // A stated 3400 MHz allows from 1700 up to the larger of 5100 and 6400, hence 6400; a stated
  // 1000 MHz allows up to 4000, not 1500. Half of 233 is 116.5, so 116 is refused. The Celeron row
  // uses 900 because a clock of 2000 MHz, if read from "2GHzX", would refuse anything under 1000.
  const Case cases[] = {
      // No figure in the name: only the absolute bound and the family apply.
      {10000, "Intel(R) Core(TM) i9-14900KS", kIntel, kIntelFamily6, true, ""},
      {10001, "Intel(R) Core(TM) i9-14900KS", kIntel, kIntelFamily6, false, "faster than any x86"},
      // The stated clock: half of it, and the larger of 1.5 times and +3 GHz.
      {1700, "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", kIntel, kIntelFamily6, true, ""},
      {1699, "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", kIntel, kIntelFamily6, false, "states 3400 MHz"},
      {6400, "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", kIntel, kIntelFamily6, true, ""},
      {6401, "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", kIntel, kIntelFamily6, false, "outside 1700 MHz to 6400 MHz"},
      {3600, "Intel(R) Core(TM) i5-1035G1 CPU @ 1.00GHz", kIntel, kIntelFamily6, true, ""},  // its turbo
      {4001, "Intel(R) Core(TM) i5-1035G1 CPU @ 1.00GHz", kIntel, kIntelFamily6, false, "states 1000 MHz"},
      {8000, "Xeon 5.00 GHz", kIntel, kIntelFamily6, true, ""},
      {8001, "Xeon 5.00 GHz", kIntel, kIntelFamily6, false, "states 5000 MHz"},
      {200, "Pentium MMX 233MHz", kIntel, "x86 Family 5 Model 4 Stepping 3", true, ""},
      {116, "Pentium MMX 233MHz", kIntel, "x86 Family 5 Model 4 Stepping 3", false, "states 233 MHz"},
      // Figures that are not a clock: model numbers, and a unit not after a figure.
      {4000, "AMD Ryzen 7 5800X 8-Core Processor", kAmd, "x86 Family 25 Model 33 Stepping 0", true, ""},
      {900, "Celeron 2GHzX", kIntel, kIntelFamily6, true, ""},
      // The family against the vendor.
      {4000, "AMD Ryzen 7 5800X", kIntel, "x86 Family 25 Model 33 Stepping 0", false, "family 25"},
      {4000, "Zen 5 part", kAmd, "x86 Family 26 Model 68 Stepping 0", true, ""},
      {4000, "Odd AMD", kAmd, "x86 Family 11 Model 1 Stepping 0", false, "not one Advanced Micro Devices has made"},
      {1000, "Athlon", kAmd, "x86 Family 6 Model 4 Stepping 2", true, ""},
      {1000, "Via C3", "Via Technologies Inc", "x86 Family 6 Model 9 Stepping 8", true, ""},  // not judged
      {1000, "Unreadable signature", kIntel, "x86 Family", true, ""},
  };
  for (const auto& c : cases) {
    const Plausibility p = JudgePlausibility(c.speed, c.name, c.vendor, c.signature);
    EXPECT_EQ(p.plausible, c.plausible) << c.speed << " " << c.name << " " << c.signature;
    EXPECT_NE(p.reason.find(c.reason_holds), std::string::npos) << p.reason;
    // A reason is present exactly when the score is refused, so a plausible score with a leftover
    // reason fails, as does a refusal that gives none.
    EXPECT_EQ(p.reason.empty(), c.plausible) << p.reason;
  }
}

TEST(FiguresTest, ConfidenceFollowsTheCountOfMachines) {
  // The level changes at 5 and at 20 machines, and each bound already belongs to the higher level.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "low"},     {4, "low"},   {5, "medium"},
                                                        {19, "medium"}, {20, "high"}, {1000000, "high"}};
  for (const auto& [machines, name] : cases) EXPECT_EQ(ConfidenceName(ConfidenceOf(machines)), name) << machines;
}

// The figures from counts against the same figures from a sorted list.
TEST(FiguresTest, CountsGiveTheFiguresOfTheSortedSpeeds) {
  // The fixed seed gives the same lists on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> speeds(1 + random() % 40);
    // Only 20 values are possible, 1000 to 1950 in steps of 50, so lists of up to 40 speeds often
    // repeat one and produce counts above 1.
    for (int& s : speeds) s = 1000 + static_cast<int>(random() % 20) * 50;
    std::sort(speeds.begin(), speeds.end());
    SpeedCounts counts;
    for (const int s : speeds) {
      // Relies on the sort above, which puts equal speeds side by side: 1000, 1000, 1050 becomes
      // {1000, 2}, {1050, 1}.
      if (counts.empty() || counts.back().speed != s) counts.push_back({s, 0});
      ++counts.back().machines;
    }
    // Interpolates between the two neighbours of the wanted place. For 1000, 1000, 1050, 1200 the
    // median's place is 1.5, which gives 1000 + 0.5 * 50 = 1025. The cap on the upper neighbour
    // matters for a list of one speed, where there is no next element.
    const auto quantile = [&](double p) {
      const double place = p * static_cast<double>(speeds.size() - 1);
      const auto low = static_cast<std::size_t>(place);
      const std::size_t high = std::min(low + 1, speeds.size() - 1);
      return speeds[low] + (place - static_cast<double>(low)) * (speeds[high] - speeds[low]);
    };
    const auto f = FiguresOf(counts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->machines, static_cast<std::int64_t>(speeds.size()));
    EXPECT_DOUBLE_EQ(f->median, quantile(0.5));
    EXPECT_DOUBLE_EQ(f->first_quartile, quantile(0.25));
    EXPECT_DOUBLE_EQ(f->third_quartile, quantile(0.75));
    EXPECT_EQ(f->slowest, speeds.front());
    EXPECT_EQ(f->fastest, speeds.back());
    // The probe is one of the listed speeds, so machines at exactly that speed are present and
    // must not count as faster.
    const int probe = speeds[random() % speeds.size()];
    EXPECT_EQ(MachinesFaster(counts, probe), std::count_if(speeds.begin(), speeds.end(), [&](int s) { return s > probe; }));
    const SpeedBars bars = BarsOf(counts, speeds.front(), speeds.back());
    std::int64_t in_bars = 0;
    for (const auto n : bars.bars) in_bars += n;
    // The bars must add up to the number of machines, which fails if a speed at either end drops
    // out.
    EXPECT_EQ(in_bars, f->machines);
    EXPECT_LE(bars.first_edge, speeds.front());
    // Strictly greater, because the end of the last bar is not part of it: the fastest speed has
    // to lie inside a bar, not on the closing edge.
    EXPECT_GT(bars.first_edge + bars.width * static_cast<int>(bars.bars.size()), speeds.back());
  }
  EXPECT_FALSE(FiguresOf({}));
}

TEST(PublicIdTest, ResultIdsAreRandomAndProcessorIdsFollowTheName) {
  const std::string a = NewResultId();
  EXPECT_TRUE(IsResultId(a));
  EXPECT_NE(a, NewResultId());
  EXPECT_EQ(ProcessorId("Pentium III"), ProcessorId("Pentium III"));
  EXPECT_NE(ProcessorId("Pentium III"), ProcessorId("Pentium II"));
  EXPECT_TRUE(IsProcessorId(ProcessorId("Pentium III")));
  // Each string breaks the form of 16 lowercase hex digits in one way, among them capitals, 15
  // digits, 17 digits and a final "g".
  for (const char* bad : {"", "ABCDEF0123456789", "0123456789abcde", "0123456789abcdefa", "0123456789abcdeg"})
    EXPECT_FALSE(IsProcessorId(bad)) << bad;
}

}  // namespace
}  // namespace korvex::site
