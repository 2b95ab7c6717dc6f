/*
 * Checks the names that vendors other than Intel get from the family and model in the leaf-1
 * signature. The tables of cases run through ExpectNames, which simulates a processor for each row
 * and compares the name NameOf returns. A family and model the vendor's table does not hold gets a
 * built text instead: vendor prefix, then family, model and stepping. The last test skips vendor
 * detection and asks MakeNameLookup for each lookup directly.
 */
#include <gtest/gtest.h>

#include "cpu/naming/family_model_lookup.h"
#include "tests/naming/naming_machines.h"

namespace divir::naming_test {
namespace {

// One processor and its full expected name, which is compared exactly, prefix and spacing
// included.
struct LookupCase {
  const char* vendor;
  std::uint32_t signature;
  std::string name;
};

void ExpectNames(const std::vector<LookupCase>& cases) {
  for (const LookupCase& c : cases) {
    const NameResult result = NameOf(ProcessorLeaves(c.vendor, c.signature));
    EXPECT_EQ(result.name, c.name) << c.vendor << " signature " << std::hex << c.signature;
    // Checked apart from the name, so a matching text that came by some other route still fails.
    // The built fallback text counts as coming from the lookup too.
    EXPECT_TRUE(result.from_lookup);
  }
}

// Family and model must both match, and gaps between known models are not filled: family 5 knows
// models 9 and 13, but 10, 12 and 14 fall back. The stepping never picks a name here; it only
// shows in the fallback text, where the numbers are decimal. 0xF48 thus reads as family 15, model
// 4, stepping 8.
TEST(AmdProcessorLookup, NamesByFamilyAndModel) {
  ExpectNames({
      {"AuthenticAMD", SignatureOf(4, 3, 4), "AMD AM486DX2"},
      {"AuthenticAMD", SignatureOf(4, 7, 0), "AMD AM486DX2"},
      {"AuthenticAMD", SignatureOf(4, 8, 0), "AMD AM486DX2"},
      {"AuthenticAMD", SignatureOf(4, 9, 0), "AMD AM486DX2"},
      {"AuthenticAMD", SignatureOf(4, 14, 0), "AMD AM5x86"},
      {"AuthenticAMD", SignatureOf(4, 15, 4), "AMD AM5x86"},
      {"AuthenticAMD", SignatureOf(4, 4, 2), "AMD x86 Family 4 Model 4 Stepping 2"},
      {"AuthenticAMD", SignatureOf(5, 0, 1), "AMD K5"},
      {"AuthenticAMD", SignatureOf(5, 1, 1), "AMD K5"},
      {"AuthenticAMD", SignatureOf(5, 2, 4), "AMD K5"},
      {"AuthenticAMD", SignatureOf(5, 3, 0), "AMD K5"},
      {"AuthenticAMD", SignatureOf(5, 4, 0), "AMD x86 Family 5 Model 4 Stepping 0"},
      {"AuthenticAMD", SignatureOf(5, 5, 0), "AMD x86 Family 5 Model 5 Stepping 0"},
      {"AuthenticAMD", SignatureOf(5, 6, 2), "AMD K6"},
      {"AuthenticAMD", SignatureOf(5, 7, 0), "AMD K6"},
      {"AuthenticAMD", SignatureOf(5, 8, 12), "AMD K6 2"},
      {"AuthenticAMD", SignatureOf(5, 9, 1), "AMD K6 III"},
      {"AuthenticAMD", SignatureOf(5, 10, 0), "AMD x86 Family 5 Model 10 Stepping 0"},
      {"AuthenticAMD", SignatureOf(5, 12, 0), "AMD x86 Family 5 Model 12 Stepping 0"},
      {"AuthenticAMD", SignatureOf(5, 13, 0), "AMD K6 III"},
      {"AuthenticAMD", SignatureOf(5, 14, 0), "AMD x86 Family 5 Model 14 Stepping 0"},
      {"AuthenticAMD", SignatureOf(6, 2, 1), "AMD x86 Family 6 Model 2 Stepping 1"},
      {"AuthenticAMD", SignatureOf(6, 8, 0), "AMD x86 Family 6 Model 8 Stepping 0"},
      {"AuthenticAMD", 0x00000F48U, "AMD x86 Family 15 Model 4 Stepping 8"},
      // Models 0 to 3 are K5 in family 5 only.
      {"AuthenticAMD", SignatureOf(6, 0, 0), "AMD x86 Family 6 Model 0 Stepping 0"},
  });
}

// The same model means different things by family: model 4 is Media GX in family 4 and GXm in
// family 5, while model 9 is known in family 4 only and model 2 in family 5 only. Models 6 to 8 of
// family 6 have names that begin with "Via", yet the fallback prefix stays "Cyrix".
TEST(CyrixProcessorLookup, NamesByFamilyAndModel) {
  ExpectNames({
      {"CyrixInstead", SignatureOf(4, 4, 0), "Cyrix Media GX"},
      {"CyrixInstead", SignatureOf(5, 4, 0), "Cyrix GXm"},
      {"CyrixInstead", SignatureOf(4, 9, 0), "Cyrix Cx5x86"},
      {"CyrixInstead", SignatureOf(5, 9, 0), "Cyrix x86 Family 5 Model 9 Stepping 0"},
      {"CyrixInstead", SignatureOf(5, 2, 0), "Cyrix 6x86"},
      {"CyrixInstead", SignatureOf(6, 2, 0), "Cyrix x86 Family 6 Model 2 Stepping 0"},
      {"CyrixInstead", SignatureOf(6, 0, 0), "Cyrix 6x86MX"},
      {"CyrixInstead", SignatureOf(6, 5, 0), "Cyrix M2"},
      {"CyrixInstead", SignatureOf(6, 6, 0), "Via Cyrix III"},
      {"CyrixInstead", SignatureOf(6, 7, 1), "Via Cyrix III"},
      {"CyrixInstead", SignatureOf(6, 8, 2), "Via Cyrix III"},
      {"CyrixInstead", SignatureOf(6, 9, 3), "Cyrix x86 Family 6 Model 9 Stepping 3"},
  });
}

// The named entries begin with "IDT" but the fallback prefix is "Via", so one vendor string yields
// both. Family 6 models 7 and 8 have names under CyrixInstead but none here, which shows that the
// tables are not shared.
TEST(IdtProcessorLookup, NamesByFamilyAndModel) {
  ExpectNames({
      {"CentaurHauls", SignatureOf(5, 4, 0), "IDT WinChip"},
      {"CentaurHauls", SignatureOf(5, 8, 5), "IDT WinChip 2"},
      {"CentaurHauls", SignatureOf(5, 9, 0), "IDT WinChip 3"},
      {"CentaurHauls", SignatureOf(6, 7, 8), "Via x86 Family 6 Model 7 Stepping 8"},
      {"CentaurHauls", SignatureOf(6, 8, 0), "Via x86 Family 6 Model 8 Stepping 0"},
      {"CentaurHauls", SignatureOf(6, 9, 8), "Via x86 Family 6 Model 9 Stepping 8"},
  });
}

// Unknown neighbours surround the known entries, to show that neither family nor model is enough
// alone: NexGen knows 5/0, but 5/1 and 4/0 fall back. Both Transmeta rows fall back. The UMC
// string ends in a space because a CPUID vendor string is always twelve characters long.
TEST(OtherVendorLookups, NameByFamilyAndModel) {
  ExpectNames({
      {"NexGenDriven", SignatureOf(5, 0, 4), "NexGen Nx586"},
      {"NexGenDriven", SignatureOf(5, 1, 0), "NexGen x86 Family 5 Model 1 Stepping 0"},
      {"NexGenDriven", SignatureOf(4, 0, 0), "NexGen x86 Family 4 Model 0 Stepping 0"},
      {"UMC UMC UMC ", SignatureOf(4, 1, 0), "UMC U5D"},
      {"UMC UMC UMC ", SignatureOf(4, 2, 3), "UMC U5D"},
      {"UMC UMC UMC ", SignatureOf(4, 3, 0), "UMC x86 Family 4 Model 3 Stepping 0"},
      {"UMC UMC UMC ", SignatureOf(5, 1, 0), "UMC x86 Family 5 Model 1 Stepping 0"},
      {"RiseRiseRise", SignatureOf(5, 0, 4), "Rise iDragon"},
      {"RiseRiseRise", SignatureOf(5, 1, 0), "Rise x86 Family 5 Model 1 Stepping 0"},
      {"RiseRiseRise", SignatureOf(5, 2, 0), "Rise iDragon II"},
      {"RiseRiseRise", SignatureOf(5, 8, 0), "Rise x86 Family 5 Model 8 Stepping 0"},
      {"GenuineTMx86", SignatureOf(5, 4, 3), "Transmeta x86 Family 5 Model 4 Stepping 3"},
      {"GenuineTMx86", SignatureOf(15, 2, 4), "Transmeta x86 Family 15 Model 2 Stepping 4"},
  });
}

TEST(NameLookups, EachVendorGetsItsOwnLookupAndPrefix) {
  // The same signature through every lookup: only the table and prefix differ.
  struct Case {
    // Handed straight to MakeNameLookup, not read from leaf 0.
    CpuVendorId vendor;
    std::string name;
  };
  // Family 5 model 0 is a known entry for AMD, NexGen and Rise and falls back for the others, so a
  // mixed-up table shows as well as a mixed-up prefix. The values 0 and 10 are cast in to show
  // that they are treated like Unknown.
  const Case cases[] = {
      {CpuVendorId::Unknown, "Unknown x86 Family 5 Model 0 Stepping 0"},
      {CpuVendorId::Amd, "AMD K5"},
      {CpuVendorId::Cyrix, "Cyrix x86 Family 5 Model 0 Stepping 0"},
      {CpuVendorId::Centaur, "Via x86 Family 5 Model 0 Stepping 0"},
      {CpuVendorId::NexGen, "NexGen Nx586"},
      {CpuVendorId::Umc, "UMC x86 Family 5 Model 0 Stepping 0"},
      {CpuVendorId::Rise, "Rise iDragon"},
      {CpuVendorId::Transmeta, "Transmeta x86 Family 5 Model 0 Stepping 0"},
      {static_cast<CpuVendorId>(0), "Unknown x86 Family 5 Model 0 Stepping 0"},
      {static_cast<CpuVendorId>(10), "Unknown x86 Family 5 Model 0 Stepping 0"},
  };
  // One machine serves all rows. It supplies the signature, but its vendor is Intel, which is none
  // of the vendors asked for, so a lookup that went by leaf 0 would give the wrong prefix.
  korvex::test::SimulatedMachineScope scope(
      korvex::test::DumpOf({ProcessorLeaves("GenuineIntel", SignatureOf(5, 0, 0))}));
  for (const Case& c : cases) {
    EXPECT_EQ(MakeNameLookup(c.vendor, 0)->AsString(), c.name) << static_cast<int>(c.vendor);
  }
}

}  // namespace
}  // namespace divir::naming_test
