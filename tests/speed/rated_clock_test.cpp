// The rated clock and the counter's rate as each source states it: brand
// strings of real processors, leaves 0x15, 0x16 and 0x40000010 from recorded
// processors and from what hypervisors document, and the share of the rated clock.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::VendorLeaf;

TEST(BrandStringMhz, TheClockAtTheEndOfTheBrandStringAndNothingElse) {
  // A number counts only with its unit: the 4000 before the @ and the 2000+ of the Athlon are
  // model numbers. Neither the @ nor a tight fit is needed, as "CPU 2.40GHz" and "2.67 GHz" show,
  // while a second point, a missing number or another unit gives nothing.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"Intel(R) Core(TM) i3-4130 CPU @ 3.40GHz", 3400.0},
      {"Intel(R) CC150 CPU @ 3.50GHz", 3500.0},
      {"Genuine Intel(R) CPU   4000  @ 1.00GHz", 1000.0},
      {"Intel(R) Pentium(R) 4 CPU 2.40GHz", 2400.0},
      {"Intel(R) Celeron(R) CPU          J1900  @ 1.99GHz", 1990.0},
      {"Intel(R) Pentium(R) III CPU family      1400MHz", 1400.0},
      {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\\0\\0\\0  ", 2400.0},
      {"Intel(R) Core(TM) i7 CPU 920 @ 2.67 GHz", 2670.0},
      {"AMD Ryzen 5 7600X 6-Core Processor             ", std::nullopt},
      {"AMD Athlon(tm) XP 2000+", std::nullopt},
      {"12th Gen Intel(R) Core(TM) i3-1220P", std::nullopt},
      {"AMD EPYC", std::nullopt},
      {"@ GHz", std::nullopt},
      {"CPU 1.2.3GHz", std::nullopt},
      {"CPU @ 3.60KHz", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [brand, mhz] : cases) {
    // A C string would end at its first real NUL, so the padding becomes NULs only here, where the
    // string carries its own length.
    std::string text(brand);
    // The \\0 above stand for NULs the processor pads with.
    for (std::size_t at = text.find("\\0"); at != std::string::npos; at = text.find("\\0")) text.replace(at, 2, 1, '\0');
    // Compared without a tolerance: 1.99GHz must come out as exactly 1990.0.
    EXPECT_EQ(BrandStringMhz(text), mhz) << brand;
  }
}

// The view keeps its own copy of the map, so a later change to the leaves shows only in a new
// view. A leaf that is not in the map reads as four zeros, and the subleaf is ignored.
RegisterView ViewOf(const std::map<std::uint32_t, platform::CpuidRegisters>& leaves) {
  return [leaves](std::uint32_t leaf, std::uint32_t) {
    const auto found = leaves.find(leaf);
    return found == leaves.end() ? platform::CpuidRegisters{} : found->second;
  };
}

// Real registers: the i3-1220P's and the CC150's leaves 0x15 and 0x16 from
// the recorded dumps (cpuid-dumps/intel) and this KVM guest's hypervisor
// leaf; the timing leaf in the form VMware documents (VMware KB 1007020;
// Linux, arch/x86/kernel/cpu/vmware.c), with this guest's counter rate, since
// no recorded processor has one; and edge cases made by hand.
TEST(StatedRates, EachLeafGivesItsRateOrNothing) {
  // The number given to VendorLeaf is the highest basic leaf, which decides whether 0x15 and 0x16
  // may be read at all.
  struct Case {
    const char* what;
    std::map<std::uint32_t, platform::CpuidRegisters> leaves;
    std::optional<double> tsc_15h, base_16h, max_16h, hypervisor;
  };
  // Registers stand in the order EAX, EBX, ECX, EDX. Leaf 0x15 gives crystal times EBX over EAX:
  // 38.4 MHz * 52 / 2 = 998.4. A zero crystal or a zero ratio gives nothing. In leaf 0x16 the low
  // half of 0xFFFF0BB8 is 3000, and that of 0x00010000 is 0, so no maximum is stated.
  const Case cases[] = {
      {"i3-1220P", {{0, VendorLeaf("GenuineIntel", 0x20)}, {0x15, {2, 0x34, 38400000, 0}}, {0x16, {1000, 4400, 100, 0}}},
       998.4, 1000.0, 4400.0, std::nullopt},
      {"CC150, crystal not enumerated",
       {{0, VendorLeaf("GenuineIntel", 0x16)}, {0x15, {2, 0x124, 0, 0}}, {0x16, {3500, 3500, 100, 0}}},
       std::nullopt, 3500.0, 3500.0, std::nullopt},
      {"leaves beyond the highest are not read",
       {{0, VendorLeaf("GenuineIntel", 0x14)}, {0x15, {2, 0x34, 38400000, 0}}, {0x16, {1000, 4400, 100, 0}}},
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"no ratio", {{0, VendorLeaf("GenuineIntel", 0x15)}, {0x15, {0, 0, 38400000, 0}}},
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"only bits 15:0 of leaf 0x16", {{0, VendorLeaf("GenuineIntel", 0x16)}, {0x16, {0xFFFF0BB8, 0x00010000, 0, 0}}},
       std::nullopt, 3000.0, std::nullopt, std::nullopt},
      {"VMware with its timing leaf",
       {{0, VendorLeaf("GenuineIntel", 1)},
        {1, {0, 0, 0x80000000, 0}},
        {0x40000000, {0x40000010, 0x61774d56, 0x4d566572, 0x65726177}},
        {0x40000010, {2596120, 66000, 0, 0}}},
       std::nullopt, std::nullopt, std::nullopt, 2596.12},
      {"KVM without it",
       {{0, VendorLeaf("AuthenticAMD", 0x1C)}, {1, {0, 0, 0x80000000, 0}}, {0x40000000, {0x40000001, 0x4b4d564b, 0x564b4d56, 0x4d}}},
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  // The hypervisor's rate is in kHz, 2596120 becoming 2596.12 MHz, and needs the hypervisor bit,
  // bit 31 of leaf 1's ECX. KVM's case has that bit, but its highest hypervisor leaf, 0x40000001,
  // lies below 0x40000010, so it gives nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RegisterView view = ViewOf(c.leaves);
    EXPECT_EQ(Leaf15TscMhz(view), c.tsc_15h);
    EXPECT_EQ(Leaf16BaseMhz(view), c.base_16h);
    EXPECT_EQ(Leaf16MaxMhz(view), c.max_16h);
    EXPECT_EQ(HypervisorTscMhz(view), c.hypervisor);
  }
}

TEST(RatedClock, TheBrandStringFirstThenLeaf16sBase) {
  // Each brand leaf holds 16 characters, so "CPU" is split between the first two and the leaves
  // must be joined before the clock is sought. The brand says 3.40GHz and leaf 0x16 says 3500, so
  // the result shows which source was used.
  std::map<std::uint32_t, platform::CpuidRegisters> leaves = {
      {0, VendorLeaf("GenuineIntel", 0x16)},
      {0x16, {3500, 3500, 100, 0}},
      {0x80000000, {0x80000004, 0, 0, 0}},
      {0x80000002, korvex::test::TextLeaf("Intel(R) CC150 C")},
      {0x80000003, korvex::test::TextLeaf("PU @ 3.40GHz")},
      {0x80000004, korvex::test::TextLeaf("")},
  };
  std::optional<RatedClock> rated = RatedClockOf(ViewOf(leaves));
  ASSERT_TRUE(rated.has_value());
  EXPECT_EQ(rated->mhz, 3400.0) << "what the box says, though leaf 0x16 says otherwise";
  EXPECT_EQ(rated->source, "the brand string");
  // The brand string now ends without a clock, which leaves leaf 0x16's base of 3500.
  leaves[0x80000003] = korvex::test::TextLeaf("PU");
  rated = RatedClockOf(ViewOf(leaves));
  ASSERT_TRUE(rated.has_value());
  EXPECT_EQ(rated->mhz, 3500.0);
  EXPECT_EQ(rated->source, "CPUID leaf 0x16");
  // With the leaf gone too, it reads as zeros, and no rated clock is made up.
  leaves.erase(0x16);
  EXPECT_FALSE(RatedClockOf(ViewOf(leaves)).has_value());
}

TEST(RatedClock, ThePercentageHasOneDecimal) {
  // 3312.4 of 3600 is 92.011 percent and 1000 of 3000 is 33.333, so the digits after the first
  // decimal must go.
  EXPECT_DOUBLE_EQ(PercentOfRated(4320.0, 3600.0), 120.0);
  EXPECT_DOUBLE_EQ(PercentOfRated(3312.4, 3600.0), 92.0);
  EXPECT_DOUBLE_EQ(PercentOfRated(1000.0, 3000.0), 33.3);
}

TEST(VirtualMachineMeaning, NamesTheHypervisorAndSaysWhatTheClocksMean) {
  // The sentence is compared whole, so a change of its wording has to be made here as well; the
  // name passed in stands in the parentheses.
  EXPECT_EQ(VirtualMachineMeaning("KVM"),
            "in a virtual machine (KVM): the time-stamp counter is the host's as the hypervisor presents it, and a "
            "core clock measures this guest's share of a host processor, which may move as other guests come and go");
}

}  // namespace
}  // namespace divir
