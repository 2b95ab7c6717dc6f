// Caches described by the extended leaves 0x80000005 and 0x80000006, with the
// Centaur and AMD family-6 corrections for level 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cache/cache_by_descriptor.h"
#include "cpu/cache/cache_by_extended_cpuid.h"
#include "tests/cache/cache_test_support.h"

namespace divir::cache_test {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using enum CacheKind;

// Values of leaf 1 EAX, with the family in bits 8-11: 0x642 gives 6 and 0xF48 gives 15. For AMD
// the family decides how the level-2 associativity is found.
constexpr std::uint32_t kAmdFamily6 = 0x642;
constexpr std::uint32_t kAmdFamily15 = 0xF48;
constexpr std::uint32_t kAmdFamily16 = 0x100F22;  // family field 15 plus extended family 1
constexpr std::uint32_t kCentaurFamily6 = 0x678;
constexpr std::uint32_t kTransmetaFamily6 = 0x6A0;

// One processor to simulate and the caches it should show. leaf5 and leaf6 are the registers of
// 0x80000005 and 0x80000006, and highest_extended limits which of them count: at 0x80000005 a
// filled leaf6 gives no level 2, at 0x80000004 neither gives a cache.
struct ExtendedCase {
  const char* what;
  const char* vendor;
  std::uint32_t signature;
  CpuidRegisters leaf5;
  CpuidRegisters leaf6;
  std::uint32_t highest_extended;
  std::vector<ExpectedCache> present;
};

TEST(CacheByExtendedCpuid, RegisterLayoutsAndVendorCorrections) {
  // Level-2 examples: family 16 reads 0x02046140 as 0x0204 = 516 KB, 528384 bytes, with code 4;
  // bits 12-15 hold 6, which would read 8-Way. Family 6 reads 0x00408440 as 0x40 = 64 KB and shows
  // 16-Way although bits 16-23 hold 0x40. Centaur reads 0x40100120 as 64 KB, and its 0x10 matches
  // no code, hence None.
  const ExtendedCase cases[] = {
      {"level-1 data, ECX bytes 40 01 02 40", "AuthenticAMD", kAmdFamily15, {0, 0, 0x40020140, 0}, {}, 0x80000006,
       {{Level1Data, 65536, 64, "2-Way"}}},
      {"level-1 instruction, EDX bytes 40 01 08 20", "AuthenticAMD", kAmdFamily15, {0, 0, 0, 0x20080140}, {},
       0x80000006, {{Level1Instruction, 32768, 64, "16-Way"}}},
      {"family 15: level-2 code from bits 16-23, which hold 0", "AuthenticAMD", kAmdFamily15, {},
       {0, 0, 0x02006140, 0}, 0x80000006, {{Level2, 524288, 64, "None"}}},
      {"family 16: bits 16-23 give the code, not bits 12-15", "AuthenticAMD", kAmdFamily16, {},
       {0, 0, 0x02046140, 0}, 0x80000006, {{Level2, 528384, 64, "4-Way"}}},
      {"family 6: level 2 is 16-Way whatever the register says", "AuthenticAMD", kAmdFamily6,
       {0, 0, 0x40020140, 0x40020140}, {0, 0, 0x00408440, 0}, 0x80000006,
       {{Level1Instruction, 65536, 64, "2-Way"}, {Level1Data, 65536, 64, "2-Way"}, {Level2, 65536, 64, "16-Way"}}},
      {"Centaur: level-2 size in bits 24-31, 16 is no code", "CentaurHauls", kCentaurFamily6, {},
       {0, 0, 0x40100120, 0}, 0x80000006, {{Level2, 65536, 32, "None"}}},
      {"Centaur: level-2 code 4", "CentaurHauls", kCentaurFamily6, {}, {0, 0, 0x40040120, 0}, 0x80000006,
       {{Level2, 65536, 32, "4-Way"}}},
      {"Centaur: nothing in bits 24-31 means no level 2", "CentaurHauls", kCentaurFamily6, {},
       {0, 0, 0x00408120, 0}, 0x80000006, {}},
      {"Transmeta uses the general level-2 row, even in family 6", "GenuineTMx86", kTransmetaFamily6, {},
       {0, 0, 0x01004080, 0}, 0x80000006, {{Level2, 262144, 128, "None"}}},
      {"the largest level-2 size", "AuthenticAMD", kAmdFamily15, {}, {0, 0, 0xFFFF0040, 0}, 0x80000006,
       {{Level2, 67107840, 64, "None"}}},
      {"a line size without a size is no cache", "AuthenticAMD", kAmdFamily15, {0, 0, 0x00020140, 0x00020140},
       {0, 0, 0x0000A140, 0}, 0x80000006, {}},
      {"leaf 0x80000006 beyond the highest extended leaf", "AuthenticAMD", 0x580, {0, 0, 0x20020220, 0x20020220},
       {0, 0, 0x01004220, 0}, 0x80000005,
       {{Level1Instruction, 32768, 32, "2-Way"}, {Level1Data, 32768, 32, "2-Way"}}},
      {"no extended cache leaves", "AuthenticAMD", 0x500, {0, 0, 0x20020220, 0x20020220}, {0, 0, 0x01004220, 0},
       0x80000004, {}},
      {"full registers describe no level-3, trace or unified cache", "AuthenticAMD", kAmdFamily15,
       {0xFFFFFFFF, 0xFFFFFFFF, 0x40020140, 0x40020140}, {0xFFFFFFFF, 0xFFFFFFFF, 0x04008140, 0xFFFFFFFF},
       0x80000006,
       {{Level1Instruction, 65536, 64, "2-Way"}, {Level1Data, 65536, 64, "2-Way"}, {Level2, 1048576, 64, "None"}}},
  };
  for (const ExtendedCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedMachineScope machine(DumpOf({ExtendedLeaves(c.vendor, c.signature, c.leaf5, c.leaf6, c.highest_extended)}));
    ExpectCaches(0, c.present);
  }
}

// The level-1 associativity byte maps through the same seven codes.
TEST(CacheByExtendedCpuid, Level1AssociativityByteReadsAsACode) {
  // 0x00 is itself a code that reads None; 0x03, 0x10 and 0xFF read None because no code matches.
  // 0xFF shows that the whole byte counts, as its low four bits alone would read Full.
  const struct {
    std::uint32_t byte;
    const char* text;
  } cases[] = {{0x00, "None"},  {0x01, "Direct"}, {0x02, "2-Way"}, {0x04, "4-Way"}, {0x06, "8-Way"},
               {0x08, "16-Way"}, {0x0F, "Full"},   {0x10, "None"},  {0xFF, "None"},  {0x03, "None"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.byte));
    // The fixed bits give 0x20 = 32 KB and a 64-byte line; byte 0x08 makes 0x20080040. The same
    // value goes into ECX and EDX, which tests data and instruction caches at once.
    const std::uint32_t reg = 0x20000040U | (c.byte << 16);
    SimulatedMachineScope machine(DumpOf({ExtendedLeaves("AuthenticAMD", kAmdFamily15, {0, 0, reg, reg}, {})}));
    ExpectCaches(0, {{Level1Instruction, 32768, 64, c.text}, {Level1Data, 32768, 64, c.text}});
  }
}

// Kinds with no leaf of their own, named or not, describe nothing in either source.
TEST(CacheDetect, KindsWithoutASourceAreUnavailable) {
  // Bit 31 stays clear because a leaf 2 register with that bit set holds no valid descriptors, and
  // the descriptor source could then come out empty for that reason instead of for the kind.
  const CpuidRegisters full = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
  Leaves leaves = ExtendedLeaves("AuthenticAMD", kAmdFamily15, full, full);
  leaves[2] = full;
  SimulatedMachineScope machine(DumpOf({leaves}));
  for (const std::uint8_t kind : std::initializer_list<std::uint8_t>{2, 6, 99, 255}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    EXPECT_EQ(FactsOf(Make<TCacheByExtendedCpuid>(kFirstProcessor, static_cast<CacheKind>(kind))), CacheFacts{});
    EXPECT_EQ(FactsOf(Make<TCacheByDescriptor>(kFirstProcessor, static_cast<CacheKind>(kind))), CacheFacts{});
  }
}

// The registers are fixed when the detector is made; the vendor and family
// that choose the level-2 layout are asked again on every call.
TEST(CacheByExtendedCpuid, Level2AsksVendorAndFamilyOnEveryCall) {
  SimulatedMachineScope machine(
      DumpOf({ExtendedLeaves("CentaurHauls", kCentaurFamily6, {}, {0, 0, 0x40100120, 0})}));
  const Ref<ICacheDetect> level2 = Make<TCacheByExtendedCpuid>(kFirstProcessor, Level2);
  EXPECT_EQ(FactsOf(level2), (CacheFacts{true, 65536, 32, "None", 0}));

  // A detector that read this leaf again would show a 64-byte line instead of 32, which the checks
  // below would catch.
  machine->SetLeaf(0, 0x80000006U, {0, 0, 0x00200140, 0});
  machine->SetLeaf(0, 0, korvex::test::VendorLeaf("AuthenticAMD", 1));
  // The signature is still 0x678, family 6, so only the vendor has changed. The old register now
  // gives its size from bits 16-31, 0x4010 KB; the 8 is the code for 16-Way, not a number of ways.
  EXPECT_EQ(FactsOf(level2), (CacheFacts{true, 0x4010 * 1024, 32, "16-Way", 8})) << "AMD family 6 now";

  machine->SetLeaf(0, 1, {kAmdFamily15, 0, 0, 0});
  // Only the family differs from the step before: the size stays, but the associativity comes from
  // bits 16-23 again, where 0x10 matches no code.
  EXPECT_EQ(FactsOf(level2), (CacheFacts{true, 0x4010 * 1024, 32, "None", 0})) << "AMD family 15 now";
}

}  // namespace
}  // namespace divir::cache_test
