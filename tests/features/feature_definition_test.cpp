/*
 * Checks which feature each bit of a CPUID feature word stands for, and how names are searched. A
 * TFeatureSetDefinition takes the processor's vendor and a kind when it is built and maps up to 32
 * bits to rows of FeatureCatalogue, where vendor rows may replace common ones. IndexOf goes from a
 * name to a bit and lets vendor quirks answer ahead of the slots. Tests must therefore open a
 * SimulatedMachineScope before they build a definition, as the vendor comes from leaf 0.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "tests/features/feature_machines.h"
#include "cpu/features/feature_descriptions.h"

namespace divir {
namespace {

using feature_test::HandMadeProcessor;
using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;

Ref<TFeatureSetDefinition> DefinitionFor(FeatureSetKind kind) {
  return Ref<TFeatureSetDefinition>(new TFeatureSetDefinition(0, kind));
}

// Lets the tables hold plain numbers, including values such as 255 whose definitions stay empty.
FeatureSetKind Kind(unsigned value) { return static_cast<FeatureSetKind>(value); }

// "bit NAME" for every defined slot, in bit order.
std::string DefinedSlots(const TFeatureSetDefinition& definition) {
  std::string text;
  for (std::uint8_t bit = 0; bit < 32; ++bit) {
    // Each slot holds a row number of the catalogue, so the name takes a second lookup; kNoFeature
    // has to be sorted out first, as it names no row.
    const std::uint8_t row = definition.DefinitionIndex(bit);
    if (row == kNoFeature) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(bit) + " " + FeatureCatalogue()[row].ShortName;
  }
  return text;
}

// The counts follow from common and vendor rows. Kind 1 fills all bits but 10 and 20, which makes
// 30. Kind 3 has 19 common rows; AuthenticAMD adds bits 20, 22, 29, 30 and 31 for 24, while its
// bit 19 replaces a row and adds nothing. CyrixInstead adds only 20 and 29, for 21.
TEST(FeatureSetDefinition, CountsByVendorStyleAndKind) {
  struct Case {
    const char* vendor;
    std::uint32_t counts[8];  // kinds 0, 1, 2, 3, 4, 5, 7, 255
  };
  const Case cases[] = {
      {"GenuineIntel", {0, 30, 3, 19, 0, 0, 0, 0}},  // style 1 adds nothing
      {"AuthenticAMD", {0, 30, 3, 24, 6, 0, 0, 0}},
      {"GenuineTMx86", {0, 30, 3, 24, 6, 0, 0, 0}},  // style 2 as AMD
      {"CyrixInstead", {0, 30, 3, 21, 0, 0, 0, 0}},
      {"CentaurHauls", {0, 30, 3, 19, 0, 0, 0, 0}},
      {"RiseRiseRise", {0, 30, 3, 19, 0, 0, 0, 0}},
      {"SomeOtherCpu", {0, 30, 3, 19, 0, 0, 0, 0}},
  };
  const unsigned kinds[] = {0, 1, 2, 3, 4, 5, 7, 255};
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({HandMadeProcessor(c.vendor)}));
    // The index pairs each kind with its column in counts, so both arrays must keep the same
    // order.
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
      const Ref<IFeatureSetDefinition> definition = Make<TFeatureSetDefinition>(std::uint8_t{0}, Kind(kinds[i]));
      EXPECT_EQ(definition->Count()->Value(), c.counts[i]) << c.vendor << " kind " << kinds[i];
    }
  }
}

TEST(FeatureSetDefinition, VendorRowsOverwriteCommonRows) {
  const std::string standard =
      "0 FPU,1 VME,2 DE,3 PSE,4 TSC,5 MSR,6 PAE,7 MCE,8 CX8,9 APIC,11 SEP,12 MTRR,13 PGE,14 MCA,15 CMOV,16 PAT,"
      "17 PSE36,18 PSN,19 CLFSH,21 DTES,22 ACPI,23 MMX,24 FXSR,25 SSE,26 SSE2,27 SS,28 HTT,29 TM,30 IA-64,31 SBF";
  const std::string common_extended =
      "0 FPU,1 VME,2 DE,3 PSE,4 TSC,5 MSR,6 PAE,7 MCE,8 CX8,9 APIC,11 SEP,12 MTRR,13 PGE,14 MCA,15 CMOV,16 PAT";
  struct Case {
    const char* vendor;
    unsigned kind;
    std::string slots;
  };
  const Case cases[] = {
      {"GenuineIntel", 1, standard},
      {"AuthenticAMD", 1, standard},
      {"CyrixInstead", 1, standard},
      {"GenuineIntel", 2, "7 EST,8 TM2,10 CID"},
      {"AuthenticAMD", 2, "7 EST,8 TM2,10 CID"},
      {"GenuineIntel", 3, common_extended + ",19 CLFSH,23 MMX,24 FXSR"},
      {"CentaurHauls", 3, common_extended + ",19 CLFSH,23 MMX,24 FXSR"},
      // "MP" replaces "CLFSH"; bits 10, 17, 18, 21 and 25 to 28 stay empty.
      {"AuthenticAMD", 3, common_extended + ",19 MP,20 NX,22 MMX+,23 MMX,24 FXSR,29 LM,30 3DNOW+,31 3DNOW"},
      {"GenuineTMx86", 3, common_extended + ",19 MP,20 NX,22 MMX+,23 MMX,24 FXSR,29 LM,30 3DNOW+,31 3DNOW"},
      // "MMX+" replaces "FXSR".
      {"CyrixInstead", 3, common_extended + ",19 CLFSH,20 NX,23 MMX,24 MMX+,29 LM"},
      {"AuthenticAMD", 4, "0 TS,1 FID,2 VID,3 TPP,4 TM,5 STC"},
      {"GenuineIntel", 4, ""},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({HandMadeProcessor(c.vendor)}));
    EXPECT_EQ(DefinedSlots(*DefinitionFor(Kind(c.kind))), c.slots) << c.vendor << " kind " << c.kind;
  }
}

// Names match without regard to case. Signature 0x500 is family 5 model 0, where PGE on
// AuthenticAMD moves from 13 to 9; family 6 moves SEP from 11 to 10. A quirk's answer need not
// agree with the slots, so it can be a bit that no row defines. The same name may also sit at
// different bits in two words: TM is 29 in kind 1 and 4 in kind 4.
TEST(FeatureSetDefinition, IndexOfWithTheVendorQuirks) {
  struct Case {
    const char* vendor;
    std::uint32_t signature;
    std::vector<unsigned> kinds;
    const char* name;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"GenuineIntel", 0x633, {1, 3}, "mmx", 23},
      {"AuthenticAMD", 0x633, {1, 3}, "Mmx", 23},
      {"CyrixInstead", 0x633, {1, 3}, "mmx", 23},
      {"GenuineIntel", 0x633, {1, 2, 3, 4}, "MMX+", kNoFeature},  // Intel never gets the quirks
      // AMD's quirk answers 22 in every word, even where bit 22 is "ACPI" or undefined.
      {"AuthenticAMD", 0x633, {0, 1, 2, 3, 4, 9}, "MMX+", 22},
      {"AuthenticAMD", 0x633, {3}, "mmx+", 22},
      {"CyrixInstead", 0x633, {1, 3, 4}, "MMX+", 24},
      // Transmeta is AMD-style but no quirk names it: only the table answers.
      {"GenuineTMx86", 0x633, {3}, "MMX+", 22},
      {"GenuineTMx86", 0x633, {1, 4}, "MMX+", kNoFeature},
      {"AuthenticAMD", 0x500, {1, 3}, "PGE", 9},
      {"AuthenticAMD", 0x500, {1}, "pge", 9},
      {"AuthenticAMD", 0x510, {1, 3}, "PGE", 13},  // model 1
      {"AuthenticAMD", 0x600, {1, 3}, "PGE", 13},  // family 6
      {"GenuineIntel", 0x500, {1, 3}, "PGE", 13},
      {"CyrixInstead", 0x500, {1, 3}, "PGE", 13},
      {"AuthenticAMD", 0x600, {1, 3}, "SEP", 10},
      {"AuthenticAMD", 0x6A2, {1}, "sep", 10},
      {"AuthenticAMD", 0x580, {1, 3}, "SEP", 11},
      {"AuthenticAMD", 0xF48, {1, 3}, "SEP", 11},  // family 15
      {"GenuineIntel", 0x600, {1, 3}, "SEP", 11},
      {"GenuineTMx86", 0x600, {1, 3}, "SEP", 11},
      {"GenuineIntel", 0x633, {3}, "NX", kNoFeature},
      {"GenuineIntel", 0x633, {3}, "LM", kNoFeature},
      {"AuthenticAMD", 0x633, {3}, "nx", 20},
      {"CyrixInstead", 0x633, {3}, "LM", 29},
      {"AuthenticAMD", 0x633, {3}, "3dnow+", 30},
      {"GenuineIntel", 0x633, {1}, "TM", 29},
      {"AuthenticAMD", 0x633, {4}, "TM", 4},
      {"GenuineIntel", 0x633, {2}, "est", 7},
      {"GenuineIntel", 0x633, {1, 2, 3, 4}, "NOSUCH", kNoFeature},
      // An empty name matches no slot, not even an undefined one.
      {"GenuineIntel", 0x633, {1, 2, 3, 4}, "", kNoFeature},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({HandMadeProcessor(c.vendor, c.signature)}));
    for (unsigned kind : c.kinds) {
      // All kinds listed in a row must give the same answer, which shows where a quirk ignores the
      // word searched.
      EXPECT_EQ(DefinitionFor(Kind(kind))->IndexOf(c.name), c.expected)
          << c.vendor << " signature " << std::hex << c.signature << std::dec << " kind " << kind << " name \""
          << c.name << "\"";
    }
  }
}

TEST(FeatureSetDefinition, QuirksFollowTheVendorAsItIsNow) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("GenuineIntel", 0x600)}));
  const Ref<TFeatureSetDefinition> definition = DefinitionFor(FeatureSetKind::Standard);
  EXPECT_EQ(definition->IndexOf("SEP"), 11);
  // IndexOf asks for the vendor again on the next call. Highest leaf 3 is kept so that leaf 1 and
  // its family 6 signature stay readable, which the SEP quirk needs.
  scope->SetLeaf(0, 0, korvex::test::VendorLeaf("AuthenticAMD", 3));
  EXPECT_EQ(definition->IndexOf("SEP"), 10);
  EXPECT_EQ(definition->Count()->Value(), 30U) << "the slots were built once";
}

TEST(FeatureSetDefinition, BitsBeyondTheSlotsHaveNoDefinition) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("AuthenticAMD")}));
  const Ref<TFeatureSetDefinition> definition = DefinitionFor(FeatureSetKind::Standard);
  // These bits must not wrap: 32 would land on bit 0 and 48 on bit 16, which both have a
  // definition.
  for (const std::uint8_t bit : std::initializer_list<std::uint8_t>{32, 48, 254, 255}) EXPECT_EQ(definition->DefinitionIndex(bit), kNoFeature) << int{bit};
}

TEST(FeatureSetDefinition, IsBuiltWhetherOrNotTheLeafExists) {
  // Highest extended leaf 0 means that no extended leaf is offered. The definitions still have
  // their 24 and 6 slots, since these depend on vendor and kind alone.
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("AuthenticAMD", 0x633, 0)}));
  EXPECT_EQ(DefinitionFor(FeatureSetKind::Extended)->Count()->Value(), 24U);
  EXPECT_EQ(DefinitionFor(FeatureSetKind::PowerManagement)->Count()->Value(), 6U);
}

TEST(FeatureCatalogue, DescriptionsComeFromTheTextTableAtStartUp) {
  struct Case {
    std::size_t row;
    const char* description;
  };
  const Case cases[] = {
      {0, "Floating point unit"},
      {15, "CMPXCHG8 instrucion support"},
      {32, "Thermal monitor and software controlled clock"},
      {42, "AA-64 Long mode"},
      {47, "3DNow! extensions"},
  };
  for (const auto& c : cases) EXPECT_EQ(FeatureDescription(c.row), c.description) << "row " << c.row;
  for (std::size_t row = 0; row < kFeatureRowCount; ++row) EXPECT_FALSE(FeatureDescription(row).empty()) << row;
  // One past the last row gives an empty text instead of an out-of-range read.
  EXPECT_EQ(FeatureDescription(kFeatureRowCount), "");
  std::set<platform::TextId> texts;
  // A set drops duplicates, so two rows with one TextId would make it smaller than the catalogue.
  for (const TFeatureDetail& row : FeatureCatalogue()) texts.insert(row.Description);
  EXPECT_EQ(texts.size(), kFeatureRowCount) << "each row names a text of its own";

  // Descriptions are emptied with the library and filled again by StartLibrary, which has to run
  // before later tests read them.
  FinalizeLibrary();
  EXPECT_EQ(FeatureDescription(0), "");
  StartLibrary();
  EXPECT_EQ(FeatureDescription(0), "Floating point unit");
}

}  // namespace
}  // namespace divir
