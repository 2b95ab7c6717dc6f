/*
 * Builds machines out of hand-written CPUID leaves and checks which feature bits, names and counts
 * the library reports for them. A test takes leaves from HandMadeProcessor, overwrites the entries
 * it cares about, and installs them with DumpOf and a SimulatedMachineScope before it asks
 * GlobalCpu anything. Many answers are then reduced by FactsOf to bit, name and availability, so
 * one comparison covers all three. The scope must outlive the queries, because a feature reads the
 * machine again each time its availability is asked.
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

// Goes through GlobalCpu afresh on each call, so a scope has to be in place first. It covers
// processor 0 only; the hyper-threading test names its processors itself.
Ref<IProcessorFeatures> Features() { return GlobalCpu().Processors(0)->Features(); }

// A snapshot of what a feature answered at one moment. Unlike the feature object, it does not
// follow later SetLeaf calls.
struct FeatureFacts {
  std::uint8_t bit;
  std::string short_name;
  bool available;
  // Compares all three members, so the right name found at the wrong bit still fails.
  friend bool operator==(const FeatureFacts&, const FeatureFacts&) = default;
};

// Lets a failed EXPECT_EQ print readable facts. The bit goes through int because a std::uint8_t
// would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const FeatureFacts& f) {
  return out << "{" << int{f.bit} << ", " << f.short_name << ", " << (f.available ? "available" : "absent") << "}";
}

// Availability is asked here, so the machine must already be in the state under test.
FeatureFacts FactsOf(const Ref<ICpuFeature>& feature) {
  return {feature->Bit(), feature->ShortName(), feature->Available()->Value()};
}

// The answer for anything undefined. Its bit is kNoFeature and not the bit that was asked for, so
// a failed lookup cannot pass for a real feature.
const FeatureFacts kUnknown{kNoFeature, "RES", false};

TEST(CpuFeatureSet, WordsAreAvailableByTheHighestLeafOfTheirRange) {
  struct Case {
    std::uint32_t highest_standard;
    std::uint32_t highest_extended;
    bool available[4];     // Standard, StandardEcx, Extended, PowerManagement
    // Same column order as available. A word that is not available counts 0 features.
    std::uint32_t count[4];
  };
  // Extended needs 0x80000001 and PowerManagement needs 0x80000007, so 0x80000006 gives the first
  // without the second. The last row shows that the ranges are judged apart: a highest standard
  // leaf of 0 removes both leaf-1 words but leaves the extended ones at 24 and 6.
  const Case cases[] = {
      {0, 0, {false, false, false, false}, {0, 0, 0, 0}},
      {1, 0x00000002, {true, true, false, false}, {30, 3, 0, 0}},  // no extended range at all
      {1, 0x80000000, {true, true, false, false}, {30, 3, 0, 0}},
      {1, 0x80000001, {true, true, true, false}, {30, 3, 24, 0}},
      {1, 0x80000006, {true, true, true, false}, {30, 3, 24, 0}},
      {1, 0x80000007, {true, true, true, true}, {30, 3, 24, 6}},
      {0, 0x80000008, {false, false, true, true}, {0, 0, 24, 6}},
  };
  for (const auto& c : cases) {
    Leaves amd = HandMadeProcessor("AuthenticAMD", 0x633, c.highest_extended);
    // HandMadeProcessor is passed only the highest extended leaf, so the standard limit is set by
    // replacing leaf 0.
    amd[0] = VendorLeaf("AuthenticAMD", c.highest_standard);
    SimulatedMachineScope scope(DumpOf({amd}));
    const Ref<IProcessorFeatures> features = Features();
    // The order must match the columns of available and count, since one index walks all three.
    const Ref<ICpuFeatureSet> sets[] = {features->Standard(), features->StandardEcx(), features->Extended(),
                                        features->PowerManagement()};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(sets[i]->Available()->Value(), c.available[i])
          << "word " << i << ", highest leaves " << std::hex << c.highest_standard << " " << c.highest_extended;
      EXPECT_EQ(sets[i]->Count()->Value(), c.count[i])
          << "word " << i << ", highest leaves " << std::hex << c.highest_standard << " " << c.highest_extended;
    }
  }
}

// Only the vendor string differs between the rows, so the differing counts come from the vendor.
// Outside AMD and Transmeta, these vendors have no power-management features at all.
TEST(CpuFeatureSet, ExtendedAndPowerCountsByVendor) {
  struct Case {
    const char* vendor;
    std::uint32_t extended;
    std::uint32_t power;
  };
  const Case cases[] = {
      {"AuthenticAMD", 24, 6}, {"GenuineTMx86", 24, 6}, {"CyrixInstead", 21, 0},
      {"GenuineIntel", 19, 0}, {"CentaurHauls", 19, 0}, {"NexGenDriven", 19, 0},
      {"UMC UMC UMC ", 19, 0}, {"RiseRiseRise", 19, 0}, {"SomeOtherCpu", 19, 0},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({HandMadeProcessor(c.vendor)}));
    EXPECT_EQ(Features()->Extended()->Count()->Value(), c.extended) << c.vendor;
    EXPECT_EQ(Features()->PowerManagement()->Count()->Value(), c.power) << c.vendor;
  }
}

// Being defined and being available are separate things. Leaf 1 has every EDX and ECX bit set but
// lies beyond highest leaf 0, so the features keep their bit, name and description and only
// availability turns false.
TEST(CpuFeatureSet, DefinedFeaturesAreHandedOutEvenWithoutTheLeaf) {
  Leaves no_leaf_1 = HandMadeProcessor("GenuineIntel");
  no_leaf_1[0] = VendorLeaf("GenuineIntel", 0);
  no_leaf_1[1] = {0x633, 0, 0xFFFFFFFF, 0xFFFFFFFF};  // recorded, but beyond the highest leaf
  SimulatedMachineScope scope(DumpOf({no_leaf_1}));
  const Ref<ICpuFeature> fpu = Features()->Standard()->FeatureByBit(0);
  EXPECT_EQ(FactsOf(fpu), (FeatureFacts{0, "FPU", false}));
  EXPECT_EQ(fpu->Description(), "Floating point unit");
  EXPECT_EQ(FactsOf(Features()->StandardEcx()->FeatureByBit(7)), (FeatureFacts{7, "EST", false}));
}

TEST(CpuFeature, EachWordReadsItsOwnLeafAndRegister) {
  Leaves amd = HandMadeProcessor("AuthenticAMD");
  // Registers are listed as EAX, EBX, ECX, EDX. Bit 7 is set in ECX but clear in EDX, so reading
  // the wrong register would swap the EST and MCE results below.
  amd[1] = {0x633, 0, 1U << 7, 1U << 23};  // ECX: EST; EDX: MMX
  amd[0x80000001] = {0, 0, 0, 1U << 31};    // 3DNOW
  amd[0x80000007] = {0, 0, 0, 1U << 4};     // TM
  SimulatedMachineScope scope(DumpOf({amd}));
  const Ref<IProcessorFeatures> features = Features();
  struct Case {
    Ref<ICpuFeatureSet> set;
    std::uint8_t bit;
    FeatureFacts expected;
  };
  const Case cases[] = {
      {features->Standard(), 23, {23, "MMX", true}},
      {features->Standard(), 7, {7, "MCE", false}},  // ECX bit 7 is not EDX bit 7
      {features->StandardEcx(), 7, {7, "EST", true}},
      {features->StandardEcx(), 8, {8, "TM2", false}},
      {features->Extended(), 31, {31, "3DNOW", true}},
      {features->Extended(), 23, {23, "MMX", false}},
      {features->PowerManagement(), 4, {4, "TM", true}},
      {features->PowerManagement(), 0, {0, "TS", false}},
  };
  for (const auto& c : cases) EXPECT_EQ(FactsOf(c.set->FeatureByBit(c.bit)), c.expected) << "bit " << int{c.bit};
}

// The same feature object is kept across the leaf change, so a value cached at construction or on
// the first call would fail the second check.
TEST(CpuFeature, AvailableAsksTheProcessorOnEveryCall) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("GenuineIntel")}));
  const Ref<ICpuFeature> sse = Features()->Standard()->FeatureByName("SSE");
  EXPECT_FALSE(sse->Available()->Value());
  scope->SetLeaf(0, 1, {0x673, 0, 0, 1U << 25});
  EXPECT_TRUE(sse->Available()->Value());
}

TEST(CpuFeatureSet, UndefinedBitsAndNamesGiveTheUnknownFeature) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("GenuineIntel")}));
  // With every bit set, an undefined bit cannot come out as unknown merely because it is clear.
  scope->SetLeaf(0, 1, {0x633, 0, 0xFFFFFFFF, 0xFFFFFFFF});
  const Ref<ICpuFeatureSet> standard = Features()->Standard();
  // Bits 10 and 20 lie inside the register but have no feature; 32 and 255 lie outside a 32-bit
  // register altogether.
  for (const std::uint8_t bit : std::initializer_list<std::uint8_t>{10, 20, 32, 255}) EXPECT_EQ(FactsOf(standard->FeatureByBit(bit)), kUnknown) << int{bit};
  EXPECT_EQ(FactsOf(standard->FeatureByName("NOSUCH")), kUnknown);
  EXPECT_EQ(FactsOf(Features()->StandardEcx()->FeatureByBit(0)), kUnknown);
  EXPECT_EQ(standard->FeatureByBit(10)->Description(), "Reserved or unused");

  for (unsigned kind : {0U, 5U, 255U}) {
    // Made directly, because the getters of IProcessorFeatures take no kind and so cannot be asked
    // for one of these. Such a set still answers each call instead of failing.
    const Ref<ICpuFeatureSet> none = Make<TCpuFeatureSet>(std::uint8_t{0}, static_cast<FeatureSetKind>(kind));
    EXPECT_FALSE(none->Available()->Value()) << kind;
    EXPECT_EQ(none->Count()->Value(), 0U) << kind;
    EXPECT_EQ(FactsOf(none->FeatureByBit(0)), kUnknown) << kind;
    EXPECT_EQ(FactsOf(none->FeatureByName("FPU")), kUnknown) << kind;
  }
}

TEST(CpuFeatureSet, NameSearchFollowsTheQuirksToTheirBit) {
  Leaves k5 = HandMadeProcessor("AuthenticAMD", 0x500);
  // Only bit 9 is set, so PGE can be available below only if the name search was led to bit 9.
  k5[1] = {0x500, 0, 0, 1U << 9};
  SimulatedMachineScope scope(DumpOf({k5}));
  // The first K5 reports global pages at bit 9, which the table calls "APIC".
  EXPECT_EQ(FactsOf(Features()->Standard()->FeatureByName("PGE")), (FeatureFacts{9, "APIC", true}));
  // The quirk applies to names only: bit 13 keeps its table entry and its own, clear, value.
  EXPECT_EQ(FactsOf(Features()->Standard()->FeatureByBit(13)), (FeatureFacts{13, "PGE", false}));
  // "MMX+" means bit 22 on AMD in every word: "ACPI" in leaf 1, "MMX+" in the extended word.
  EXPECT_EQ(FactsOf(Features()->Standard()->FeatureByName("MMX+")), (FeatureFacts{22, "ACPI", false}));
  EXPECT_EQ(FactsOf(Features()->Extended()->FeatureByName("MMX+")), (FeatureFacts{22, "MMX+", false}));
  // The redirected bit must still be defined in the word searched, and this word has nothing at
  // bit 22.
  EXPECT_EQ(FactsOf(Features()->PowerManagement()->FeatureByName("MMX+")), kUnknown);
}

// The search settles on one row by name before the vendor is considered. Intel gets the unknown
// feature for "TM" because the first such row is a power-management one, although its leaf 1 has a
// TM as well.
TEST(ProcessorFeatures, NameSearchAcrossWordsUsesTheFirstRowOfThatName) {
  struct Case {
    const char* vendor;
    const char* name;
    FeatureFacts expected;
  };
  // Each word sets different bits, so the answer shows which word was read.
  const Case cases[] = {
      {"AuthenticAMD", "TM", {4, "TM", true}},  // the first "TM" row is the power-management one
      {"GenuineIntel", "TM", kUnknown},
      {"GenuineIntel", "FPU", {0, "FPU", true}},  // leaf 1, not the extended word
      {"AuthenticAMD", "fpu", {0, "FPU", true}},
      {"GenuineIntel", "EST", {7, "EST", true}},
      {"AuthenticAMD", "NX", {20, "NX", true}},
      {"AuthenticAMD", "LM", {29, "LM", false}},
      {"AuthenticAMD", "MMX+", {22, "MMX+", true}},
      {"CyrixInstead", "MMX+", {24, "MMX+", true}},
      {"CyrixInstead", "NX", {20, "NX", true}},
      {"GenuineIntel", "NX", kUnknown},
      {"GenuineIntel", "LM", kUnknown},
      {"GenuineIntel", "MMX+", kUnknown},
      {"GenuineIntel", "3DNOW", kUnknown},
      {"AuthenticAMD", "NOSUCH", kUnknown},
      {"AuthenticAMD", "", kUnknown},
  };
  for (const auto& c : cases) {
    Leaves leaves = HandMadeProcessor(c.vendor);
    leaves[1] = {0x633, 0, 1U << 7, 1U << 0};
    // Bits 22 and 24 are both set because MMX+ sits at 22 for AMD and at 24 for Cyrix. Bit 0 stays
    // clear, so an FPU read from this word would be absent, and bit 29 stays clear, which makes LM
    // defined but absent.
    leaves[0x80000001] = {0, 0, 0, (1U << 20) | (1U << 22) | (1U << 24)};
    leaves[0x80000007] = {0, 0, 0, 1U << 4};
    SimulatedMachineScope scope(DumpOf({leaves}));
    EXPECT_EQ(FactsOf(Features()->FeatureByName(c.name)), c.expected) << c.vendor << " " << c.name;
  }
  SimulatedMachineScope intel(DumpOf({HandMadeProcessor("GenuineIntel")}));
  intel->SetLeaf(0, 1, {0x633, 0, 0, 1U << 29});
  // Searching the Standard set alone does reach Intel's TM, at bit 29.
  EXPECT_EQ(FactsOf(Features()->Standard()->FeatureByName("TM")), (FeatureFacts{29, "TM", true}));
}

TEST(ProcessorFeatures, EveryGetterMakesANewObject) {
  SimulatedMachineScope scope(DumpOf({HandMadeProcessor("GenuineIntel")}));
  const Ref<IProcessorFeatures> features = Features();
  // Both temporaries live until the comparison is done, so an address cannot be reused and
  // different pointers do mean different objects. Callers therefore cannot compare features by
  // pointer.
  EXPECT_NE(features->Standard().get(), features->Standard().get());
  EXPECT_NE(features->Standard()->FeatureByBit(0).get(), features->Standard()->FeatureByBit(0).get());
  // The unknown feature is a real object with the full feature interface, not a null reference.
  EXPECT_TRUE(QueryAs<ICpuFeature>(features->FeatureByName("RES")));
  EXPECT_FALSE(QueryAs<ICpuFeatureSet>(features->FeatureByName("FPU")));
}

TEST(ProcessorFeatures, HyperThreadingOfEachProcessorComesThroughItsFeatures) {
  Leaves plain = HandMadeProcessor("GenuineIntel", 0xF29);
  Leaves threaded = HandMadeProcessor("GenuineIntel", 0xF29);
  // EBX bits 16-23 hold the logical processor count, here 2, and EDX bit 28 is HTT. The plain
  // processor has the same signature, so only these fields set the two apart.
  threaded[1] = {0xF29, 2U << 16, 0, 1U << 28};
  SimulatedMachineScope scope(DumpOf({plain, threaded}));
  EXPECT_FALSE(GlobalCpu().Processors(0)->Features()->Standard()->FeatureByName("HTT")->Available()->Value());
  EXPECT_TRUE(GlobalCpu().Processors(1)->Features()->Standard()->FeatureByName("HTT")->Available()->Value());
  // Index 1 is processor 1 (2 logical), index 2 lands on processor 0 (1 logical).
  EXPECT_EQ(GlobalCpu().ProcessorCount()->LogicalCount()->Value(), 3U);
}

}  // namespace
}  // namespace divir
