/*
 * Checks the serial number, usage and errata answers of processors on simulated machines. The
 * serial text is put together from leaf 3: EAX, EDX, ECX for Intel and AMD, EBX alone for
 * Transmeta. A serial object keeps the registers it read when it was made, but looks up the vendor
 * again when a text is asked for. Usage is expected to be zero everywhere, and the stepping
 * erratum follows from vendor and signature.
 */
#include <gtest/gtest.h>

#include <string>

#include "cpu/diVir40.h"
#include "tests/features/feature_machines.h"

namespace divir {
namespace {

using feature_test::HandMadeProcessor;
using korvex::test::DumpOf;
using korvex::test::Leaves;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

TEST(ProcessorSerial, TextsFromLeaf3) {
  struct Case {
    const char* vendor;
    std::uint32_t highest_standard;
    platform::CpuidRegisters leaf3;
    const char* grouped;
    const char* digits;
  };
  // In the second row EAX ABCDEF01, EDX FFFF0000 and ECX 0000FFFF follow one another in that
  // order, and EBX 11111111 appears nowhere. The digits are the same text without the dashes.
  const Case cases[] = {
      // EDX bytes 4F 3B 2A 1C and ECX bytes 10 00 AB 0C, lowest first.
      {"GenuineIntel", 3, {0, 0, 0x0CAB0010, 0x1C2A3B4F}, "0000-0000-1C2A-3B4F-0CAB-0010", "000000001C2A3B4F0CAB0010"},
      {"GenuineIntel", 3, {0xABCDEF01, 0x11111111, 0x0000FFFF, 0xFFFF0000}, "ABCD-EF01-FFFF-0000-0000-FFFF",
       "ABCDEF01FFFF00000000FFFF"},
      {"AuthenticAMD", 3, {0x00000001, 0, 0, 0}, "0000-0001-0000-0000-0000-0000", "000000010000000000000000"},
      // Transmeta gives EBX alone.
      {"GenuineTMx86", 3, {0x11111111, 0x12AB34CD, 0x22222222, 0x33333333}, "12AB-34CD", "12AB34CD"},
      // Leaf 3 beyond the highest leaf reads as zeros.
      {"GenuineIntel", 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, "0000-0000-0000-0000-0000-0000",
       "000000000000000000000000"},
      {"GenuineTMx86", 1, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, "0000-0000", "00000000"},
  };
  for (const auto& c : cases) {
    Leaves leaves = HandMadeProcessor(c.vendor);
    leaves[0] = VendorLeaf(c.vendor, c.highest_standard);
    leaves[1] = {0x00000673, 0, 0, 0};  // leaf 1's EAX is not part of the number
    // Stored even where the highest leaf is 1 or 2, so the zeros in those rows show that the limit
    // is respected and not that data is absent.
    leaves[3] = c.leaf3;
    SimulatedMachineScope scope(DumpOf({leaves}));
    const Ref<IProcessorSerial> serial = GlobalCpu().Processors(0)->Serial();
    EXPECT_FALSE(serial->Available()->Value()) << "texts come whether or not the feature is there";
    EXPECT_EQ(serial->AsString(), c.grouped) << c.vendor;
    EXPECT_EQ(serial->AsDigits(), c.digits) << c.vendor;
  }
}

TEST(ProcessorSerial, AvailableIsThePsnFeature) {
  Leaves leaves = HandMadeProcessor("GenuineIntel");
  leaves[1] = {0x673, 0, 0, 1U << 18};
  SimulatedMachineScope scope(DumpOf({leaves}));
  EXPECT_TRUE(GlobalCpu().Processors(0)->Serial()->Available()->Value());
  // Every bit except 18 is set, so no other bit can stand in for the PSN feature.
  scope->SetLeaf(0, 1, {0x673, 0, 0, ~(1U << 18)});
  EXPECT_FALSE(GlobalCpu().Processors(0)->Serial()->Available()->Value());
}

TEST(ProcessorSerial, RegistersAreFixedAtConstructionButTheVendorIsReadAgain) {
  Leaves leaves = HandMadeProcessor("GenuineIntel");
  leaves[3] = {0x00000001, 0x12345678, 0x00000003, 0x00000002};
  SimulatedMachineScope scope(DumpOf({leaves}));
  const Ref<IProcessorSerial> serial = GlobalCpu().Processors(0)->Serial();
  scope->SetLeaf(0, 3, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  // Still the old EAX, EDX and ECX, although leaf 3 now holds all ones.
  EXPECT_EQ(serial->AsDigits(), "000000010000000200000003");
  // The new vendor switches the same object to the Transmeta form. It prints the old EBX,
  // 12345678, so all four registers must be kept at construction, even those the first vendor does
  // not use.
  scope->SetLeaf(0, 0, VendorLeaf("GenuineTMx86", 3));
  EXPECT_EQ(serial->AsString(), "1234-5678");
}

TEST(ProcessorUsage, IsAlwaysZero) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("GenuineIntel"), HandMadeProcessor("AuthenticAMD")}));
  // Index 7 is past the two processors in the dump and must still give an answer.
  for (const std::uint8_t processor : std::initializer_list<std::uint8_t>{0, 1, 7}) {
    EXPECT_EQ(GlobalCpu().Processors(processor)->Usage()->Current()->Value(), 0U) << int{processor};
  }
}

TEST(ProcessorErrata, ACorrectDividerPassesTheDivisionTest) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("GenuineIntel", 0x543)}));
  EXPECT_FALSE(GlobalCpu().Processors(0)->Errata()->FdivFlaw()->Value());
}

TEST(ProcessorErrata, FlawedSteppingIsAmdFamily6Model3Stepping0Only) {
  struct Case {
    const char* vendor;
    std::uint32_t signature;
    bool flawed;
  };
  // 0x630 reads as family 6, model 3, stepping 0. The next three rows change stepping, model and
  // family one at a time, and each change alone clears the result. 0x1630 adds only processor type
  // 1, in bits 12-13, and stays flawed.
  const Case cases[] = {
      {"AuthenticAMD", 0x630, true},
      {"AuthenticAMD", 0x631, false},
      {"AuthenticAMD", 0x640, false},
      {"AuthenticAMD", 0x530, false},
      {"AuthenticAMD", 0xF30, false},  // family 15
      {"AuthenticAMD", 0x1630, true},  // processor type bits do not matter
      {"GenuineIntel", 0x630, false},
      {"GenuineTMx86", 0x630, false},
      {"CyrixInstead", 0x630, false},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({HandMadeProcessor(c.vendor, c.signature)}));
    EXPECT_EQ(GlobalCpu().Processors(0)->Errata()->FlawedStepping()->Value(), c.flawed)
        << c.vendor << " " << std::hex << c.signature;
  }
}

}  // namespace
}  // namespace divir
