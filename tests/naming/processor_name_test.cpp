/*
 * Checks how a processor gets its name: from the brand string in its CPUID leaves when the
 * reported range reaches the last of them, otherwise from a lookup by vendor and signature. Most
 * tests build a set of leaves, run it as a one-processor machine through NameOf and compare the
 * text and the flag that tells the two sources apart. The others keep the simulated machine open,
 * to change a leaf under a living name object, to compare several processors or to read the raw
 * text.
 */
#include <gtest/gtest.h>

#include "cpu/naming/brand_string.h"
#include "tests/naming/naming_machines.h"

namespace divir::naming_test {
namespace {

using namespace std::string_literals;
using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;

constexpr std::uint32_t kK6_2 = SignatureOf(5, 8, 12);
const std::string kK6_2Brand = "AMD-K6(tm) 3D processor";

// The brand leaves are written whatever highest_extended says, so a row that ends in the lookup
// shows that the reported range decides and not the presence of the text.
Leaves K6_2(std::uint32_t highest_extended) {
  Leaves leaves = ProcessorLeaves("AuthenticAMD", kK6_2);
  AddBrandString(leaves, highest_extended, Padded(kK6_2Brand, 48));
  return leaves;
}

constexpr std::uint32_t kCrusoe = SignatureOf(5, 4, 3);
const std::string kCrusoeBrand = "Transmeta(tm) Crusoe(tm) Processor TM5600";

// Fills both ranges. The standard one holds a decoy text, which would show up in the name if the
// wrong leaves were read for this vendor.
Leaves Crusoe(std::uint32_t highest_transmeta, std::uint32_t highest_extended) {
  Leaves leaves = ProcessorLeaves("GenuineTMx86", kCrusoe);
  AddTransmetaBrandString(leaves, highest_transmeta, Padded(kCrusoeBrand, 64, ' '));
  AddBrandString(leaves, highest_extended, Padded("Standard leaves are not read", 48));
  return leaves;
}

TEST(ProcessorName, BrandStringOnlyWhenTheRangeReachesItsLastLeaf) {
  const std::string crusoe_fallback = "Transmeta x86 Family 5 Model 4 Stepping 3";
  struct Case {
    const char* what;
    Leaves leaves;
    std::string name;
    bool from_lookup;
  };
  const Case cases[] = {
      {"extended range up to 0x80000004", K6_2(0x80000004U), kK6_2Brand, false},
      {"extended range beyond the brand leaves", K6_2(0x80000008U), kK6_2Brand, false},
      {"extended range up to 0x80000003", K6_2(0x80000003U), "AMD K6 2", true},
      {"extended range up to 0x80000001", K6_2(0x80000001U), "AMD K6 2", true},
      {"no extended range (0x80000000 reports 2)", K6_2(2), "AMD K6 2", true},
      {"no extended leaves at all", ProcessorLeaves("AuthenticAMD", kK6_2), "AMD K6 2", true},
      {"Transmeta range up to 0x80860006", Crusoe(0x80860006U, 0), kCrusoeBrand, false},
      {"Transmeta range beyond 0x80860006", Crusoe(0x80860007U, 0x80000004U), kCrusoeBrand, false},
      {"Transmeta range up to 0x80860005, standard brand leaves present", Crusoe(0x80860005U, 0x80000004U),
       crusoe_fallback, true},
      {"Transmeta without a Transmeta range", Crusoe(0, 0x80000008U), crusoe_fallback, true},
  };
  for (const Case& c : cases) {
    const NameResult result = NameOf(c.leaves);
    EXPECT_EQ(result.name, c.name) << c.what;
    EXPECT_EQ(result.from_lookup, c.from_lookup) << c.what;
  }
}

// The vendor is checked before the Transmeta range is used: here that range is complete and the
// standard one stops a leaf short, yet the name comes from the lookup.
TEST(ProcessorName, TransmetaLeavesDecideNothingForOtherVendors) {
  Leaves leaves = K6_2(0x80000003U);
  AddTransmetaBrandString(leaves, 0x80860006U, Padded("Not this one", 64));
  EXPECT_EQ(NameOf(leaves).name, "AMD K6 2");
}

TEST(ProcessorName, BrandStringIsTrimmedAtBothEndsOnly) {
  struct Case {
    const char* what;
    std::string brand;  // 48 characters as the processor returns them
    std::string name;
  };
  // Codes 0 to 32 are cut at the ends and kept inside. Characters from 128 up are negative where
  // char is signed, so the comparison has to be unsigned to keep them. The s suffix keeps literals
  // with a NUL from ending at it.
  const Case cases[] = {
      {"right-aligned with six leading blanks", Padded("      Intel(R) Pentium(R) 4 CPU 1.60GHz", 48, ' '),
       "Intel(R) Pentium(R) 4 CPU 1.60GHz"},
      {"two blanks inside stay two", Padded("AMD Athlon(tm)  Processor", 48), "AMD Athlon(tm)  Processor"},
      {"shorter text padded with NULs", Padded("AMD Athlon(tm) XP 2200+", 48), "AMD Athlon(tm) XP 2200+"},
      {"NULs and control characters at both ends", Padded("\0\t\x01 VIA Nehemiah\r\n\x1F"s, 48), "VIA Nehemiah"},
      {"NUL and tab inside stay", Padded("VIA\0Esther\tC7"s, 48, ' '), "VIA\0Esther\tC7"s},
      {"characters from code 128 up are text", Padded("\xA0Geode\xAE\xFF", 48), "\xA0Geode\xAE\xFF"},
      {"code 33 is text", Padded("!Athlon!", 48, ' '), "!Athlon!"},
      {"blanks and NULs only", Padded("   ", 48), ""},
      {"all 48 characters used", std::string(48, 'x'), std::string(48, 'x')},
  };
  for (const Case& c : cases) {
    // Three leaves of 16 characters make 48. Padded never shortens a text, so a row that is too
    // long stops here.
    ASSERT_EQ(c.brand.size(), 48U) << c.what;
    Leaves leaves = ProcessorLeaves("GenuineIntel", SignatureOf(15, 1, 2));
    AddBrandString(leaves, 0x80000004U, c.brand);
    const NameResult result = NameOf(leaves);
    EXPECT_EQ(result.name, c.name) << c.what;
    EXPECT_FALSE(result.from_lookup) << c.what << ": an empty brand string gets no second try";
  }
}

TEST(ProcessorName, AnUnsupportedBrandLeafGivesSixteenNuls) {
  Leaves leaves = ProcessorLeaves("AuthenticAMD", kK6_2);
  AddBrandString(leaves, 0x80000004U, Padded("Mobile AMD Athlon(tm) XP-M 2000+  Processor", 48));
  leaves.erase(0x80000003U);  // the processor answers zeros here
  // The three leaves hold "Mobile AMD Athlo", "n(tm) XP-M 2000+" and "  Processor" with five NULs.
  // Losing the second leaves a gap of 16 NULs inside the name, which trimming does not touch.
  EXPECT_EQ(NameOf(leaves).name, "Mobile AMD Athlo" + std::string(16, '\0') + "  Processor");

  leaves.erase(0x80000002U);
  // Now 32 NULs and two blanks come before the word, all of them at the front, so they are trimmed
  // away.
  EXPECT_EQ(NameOf(leaves).name, "Processor");
}

TEST(ProcessorNameDetect, ReturnsTheRawLeavesUntrimmed) {
  // The padding is part of the expected text below: 25 NULs after the 23 characters here, and 23
  // blanks after the 41 characters of the Transmeta text.
  Leaves amd = K6_2(0x80000004U);
  Leaves crusoe = Crusoe(0x80860006U, 0x80000004U);
  {
    SimulatedMachineScope scope(DumpOf({amd}));
    EXPECT_EQ(Make<TProcessorNameDetect>(std::uint8_t{0})->AsString(), Padded(kK6_2Brand, 48));
  }
  {
    SimulatedMachineScope scope(DumpOf({crusoe}));
    EXPECT_EQ(Make<TProcessorNameDetect>(std::uint8_t{0})->AsString(), Padded(kCrusoeBrand, 64, ' '));
  }
}

TEST(ProcessorName, SourceIsDecidedOnceAtConstruction) {
  SimulatedMachineScope scope(DumpOf({K6_2(0x80000004U)}));
  const Ref<IProcessorName> name = GlobalCpu().Processors(0)->Name();
  // Leaf 0x80000004 now reads as zeros; the brand string is still read.
  scope->SetLeaf(0, 0x80000000U, {0x80000003U, 0, 0, 0});
  // The 23 characters lie in the first two brand leaves, so losing the third costs only padding.
  EXPECT_EQ(name->AsString(), kK6_2Brand);
  EXPECT_FALSE(name->FromLookup()->Value());
  // A name object made after the change decides anew and sees a range that is one leaf short.
  EXPECT_TRUE(GlobalCpu().Processors(0)->Name()->FromLookup()->Value());
}

TEST(ProcessorName, EachProcessorIsNamedFromItsOwnLeaves) {
  SimulatedMachineScope scope(DumpOf({K6_2(0x80000004U), K6_2(0)}));
  EXPECT_EQ(GlobalCpu().Processors(0)->Name()->AsString(), kK6_2Brand);
  EXPECT_EQ(GlobalCpu().Processors(1)->Name()->AsString(), "AMD K6 2");
  EXPECT_EQ(GlobalCpu().Processors(7)->Name()->AsString(), kK6_2Brand) << "beyond the last: processor 0";
}

TEST(ProcessorName, UnknownVendorGetsUnknownAndTheSignatureText) {
  struct Case {
    std::string vendor;
    std::uint32_t signature;
    std::string name;
  };
  // Vendor texts match by exact case. In the third row the base family 15 and the extended family
  // 9 add up to 24; in the fourth, 0x6FB splits into family 6, model 15 and stepping 11.
  const Case cases[] = {
      {"SomeNewVendor", SignatureOf(6, 8, 3), "Unknown x86 Family 6 Model 8 Stepping 3"},
      {"genuineintel", SignatureOf(6, 8, 3), "Unknown x86 Family 6 Model 8 Stepping 3"},
      {"HygonGenuine", 0x00900F22U, "Unknown x86 Family 24 Model 2 Stepping 2"},
      {"BadCpuVendor", 0x000006FBU, "Unknown x86 Family 6 Model 15 Stepping 11"},
  };
  for (const Case& c : cases) {
    const NameResult result = NameOf(ProcessorLeaves(c.vendor, c.signature));
    EXPECT_EQ(result.name, c.name) << c.vendor;
    EXPECT_TRUE(result.from_lookup) << c.vendor;
  }
  Leaves branded = ProcessorLeaves("SomeNewVendor", SignatureOf(6, 8, 3));
  AddBrandString(branded, 0x80000004U, Padded("  New Processor", 48));
  EXPECT_EQ(NameOf(branded).name, "New Processor") << "the brand string serves every vendor";
}

TEST(ProcessorName, NoStandardLeafOneGivesZerosInTheFallback) {
  // Leaf 1 is filled in, but leaf 0 reports 0 as the highest leaf. Reading leaf 1 regardless would
  // give family 5, model 2, stepping 1.
  Leaves leaves = {{0, korvex::test::VendorLeaf("CyrixInstead", 0)}, {1, {SignatureOf(5, 2, 1), 0, 0, 0}}};
  EXPECT_EQ(NameOf(leaves).name, "Cyrix x86 Family 0 Model 0 Stepping 0");
}

}  // namespace
}  // namespace divir::naming_test
