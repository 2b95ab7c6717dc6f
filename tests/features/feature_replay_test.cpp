/*
 * Replays recorded processor dumps and compares the features the library reports with the raw
 * registers and with a fact sheet. The first test walks the dumps and their feature words bit by
 * bit, taking its expected values from RunCpuid; the later ones check sheet rows and name searches
 * on chosen processors. kWords drives the word loops by tying each word's accessor to its kind.
 * Each test is skipped when the dumps are absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "cpu/diVir40.h"
#include "tests/support/recorded_dumps.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::AllDumpFiles;
using korvex::test::DumpPath;
using korvex::test::DumpsPresent;
using korvex::test::RecordedDump;
using korvex::test::RecordedDumps;
using korvex::test::SimulatedMachineScope;

struct Word {
  const char* name;
  // A pointer to the accessor lets one loop visit all four words.
  Ref<ICpuFeatureSet> (IProcessorFeatures::*set)() const;
  FeatureSetKind kind;
};

const Word kWords[] = {
    {"Standard", &IProcessorFeatures::Standard, FeatureSetKind::Standard},
    {"StandardEcx", &IProcessorFeatures::StandardEcx, FeatureSetKind::StandardEcx},
    {"Extended", &IProcessorFeatures::Extended, FeatureSetKind::Extended},
    {"PowerManagement", &IProcessorFeatures::PowerManagement, FeatureSetKind::PowerManagement},
};

// The short names of the features a word reports present, or "-" when the
// processor lacks the word's leaf.
std::string AvailableFeatures(std::uint8_t processor, const Word& word) {
  // get() supplies the raw pointer that ->* needs. The temporary objects live to the end of this
  // statement, and the returned Ref keeps the set alive after it.
  const Ref<ICpuFeatureSet> set = (GlobalCpu().Processors(processor)->Features().get()->*word.set)();
  if (!set->Available()->Value()) return "-";
  std::string names;
  for (std::uint8_t bit = 0; bit < 32; ++bit) {
    const Ref<ICpuFeature> feature = set->FeatureByBit(bit);
    if (!feature->Available()->Value()) continue;
    if (!names.empty()) names += " ";
    names += feature->ShortName();
  }
  return names;
}

// The register a word's features come from, read directly.
std::uint32_t RawWord(std::uint8_t processor, FeatureSetKind kind) {
  const Ref<ICpuid> leaf = RunCpuid(processor, FeatureWordLeaf(kind));
  // Only StandardEcx is read from ECX; the other words of kWords are in EDX.
  return (kind == FeatureSetKind::StandardEcx ? leaf->Ecx() : leaf->Edx())->Value();
}

TEST(FeatureReplay, EveryRecordedProcessorListsExactlyItsSetDefinedBits) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  for (const std::string& file : AllDumpFiles()) {
    SimulatedMachineScope scope(file);
    // The cap keeps the one-byte counter p from wrapping, which would make the loop endless for a
    // count above 255.
    const auto processors = std::min<std::uint32_t>(GlobalCpu().ProcessorCount()->Count()->Value(), 32);
    for (std::uint8_t p = 0; p < processors; ++p) {
      const Ref<IProcessorFeatures> features = GlobalCpu().Processors(p)->Features();
      for (const Word& word : kWords) {
        const Ref<ICpuFeatureSet> set = (features.get()->*word.set)();
        const std::uint32_t raw = RawWord(p, word.kind);
        std::uint32_t defined = 0;
        for (std::uint8_t bit = 0; bit < 32; ++bit) {
          const Ref<ICpuFeature> feature = set->FeatureByBit(bit);
          // Undefined bits carry kNoFeature as their bit number, so they are left out of the
          // checks and of the total.
          if (feature->Bit() == kNoFeature) continue;
          ++defined;
          EXPECT_EQ(feature->Bit(), bit);
          EXPECT_FALSE(feature->Description().empty());
          // A feature is present exactly when its own bit is set: a raw value of 0x00800000 makes
          // bit 23 the only one present.
          EXPECT_EQ(feature->Available()->Value(), ((raw >> bit) & 1U) != 0)
              << file << " processor " << int{p} << " " << word.name << " bit " << int{bit};
          // A name finds its own bit, except the two that AMD quirks send elsewhere.
          const std::string name = feature->ShortName();
          if (name != "PGE" && name != "SEP") {
            EXPECT_EQ(set->FeatureByName(name)->Bit(), bit) << file << " " << word.name << " " << name;
          }
        }
        // A word whose leaf is missing reports a count of 0, although its bits still have
        // definitions.
        EXPECT_EQ(set->Count()->Value(), set->Available()->Value() ? defined : 0U) << file << " " << word.name;
      }
    }
  }
}

TEST(FeatureReplay, FactSheetFeatureWords) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  // Sheet columns and words are paired by index, so they must also be in the same order; this
  // checks only that the counts agree.
  static_assert(std::size(kWords) == std::tuple_size_v<decltype(RecordedDump::features)>);
  for (const RecordedDump& row : RecordedDumps()) {
    SCOPED_TRACE(row.file);
    SimulatedMachineScope scope(DumpPath(row.file));
    for (std::size_t w = 0; w < std::size(kWords); ++w) {
      // A null column leaves the word unchecked, while "-" demands that the processor lacks it.
      if (row.features[w] != nullptr) {
        EXPECT_EQ(AvailableFeatures(0, kWords[w]), row.features[w]) << kWords[w].name;
      }
    }
  }
}

TEST(FeatureReplay, FactSheetSerialNumbersAndErrata) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  for (const RecordedDump& row : RecordedDumps()) {
    SCOPED_TRACE(row.file);
    SimulatedMachineScope scope(DumpPath(row.file));
    const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
    // Here null is a fact of its own: the processor must report no serial number.
    EXPECT_EQ(cpu->Serial()->Available()->Value(), row.serial != nullptr);
    if (row.serial != nullptr) {
      EXPECT_EQ(cpu->Serial()->AsString(), row.serial);
    }
    // An empty optional leaves the erratum unchecked.
    if (row.flawed_stepping) {
      EXPECT_EQ(cpu->Errata()->FlawedStepping()->Value(), *row.flawed_stepping);
    }
  }
}

// Finding a feature by name, where vendors' quirks send the search elsewhere.
TEST(FeatureReplay, NameSearchOnOldProcessors) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  {
    SimulatedMachineScope scope(DumpPath("intel/intel-pentium-iii-katmai.txt"));
    EXPECT_TRUE(GlobalCpu().Processors(0)->Features()->FeatureByName("sse")->Available()->Value());
  }
  {
    // Family 5 model 0: global pages are reported at bit 9.
    SimulatedMachineScope scope(DumpPath("amd/amd-k5-pr75.txt"));
    const Ref<ICpuFeature> pge = GlobalCpu().Processors(0)->Features()->FeatureByName("PGE");
    // The quirk changes the bit, not the row found there, so the feature returned for PGE carries
    // the name of bit 9.
    EXPECT_EQ(pge->ShortName(), "APIC");
    EXPECT_TRUE(pge->Available()->Value());
  }
  {
    // Family 6: the fast system call is looked for at bit 10, which no row
    // defines, so the name search ends in the unknown feature.
    SimulatedMachineScope scope(DumpPath("amd/amd-athlon-processor.txt"));
    const Ref<IProcessorFeatures> features = GlobalCpu().Processors(0)->Features();
    EXPECT_EQ(features->FeatureByName("SEP")->ShortName(), "RES");
    EXPECT_TRUE(features->FeatureByName("MMX+")->Available()->Value());
    EXPECT_TRUE(features->FeatureByName("3DNOW+")->Available()->Value());
    // TS is bit 0 of the power-management word, and a missing word makes its features unavailable.
    EXPECT_FALSE(features->FeatureByName("TS")->Available()->Value()) << "no power-management leaf";
  }
}

}  // namespace
}  // namespace divir
