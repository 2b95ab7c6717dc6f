#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::AllDumpFiles;
using korvex::test::DumpPath;
using korvex::test::DumpsPresent;
using korvex::test::SimulatedMachineScope;

struct Word {
  const char* name;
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
  return (kind == FeatureSetKind::StandardEcx ? leaf->Ecx() : leaf->Edx())->Value();
}

TEST(FeatureReplay, EveryRecordedProcessorListsExactlyItsSetDefinedBits) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  for (const std::string& file : AllDumpFiles()) {
    SimulatedMachineScope scope(file);
    const auto processors = std::min<std::uint32_t>(GlobalCpu().ProcessorCount()->Count()->Value(), 32);
    for (std::uint8_t p = 0; p < processors; ++p) {
      const Ref<IProcessorFeatures> features = GlobalCpu().Processors(p)->Features();
      for (const Word& word : kWords) {
        const Ref<ICpuFeatureSet> set = (features.get()->*word.set)();
        const std::uint32_t raw = RawWord(p, word.kind);
        std::uint32_t defined = 0;
        for (std::uint8_t bit = 0; bit < 32; ++bit) {
          const Ref<ICpuFeature> feature = set->FeatureByBit(bit);
          if (feature->Bit() == kNoFeature) continue;
          ++defined;
          EXPECT_EQ(feature->Bit(), bit);
          EXPECT_FALSE(feature->Description().empty());
          EXPECT_EQ(feature->Available()->Value(), ((raw >> bit) & 1U) != 0)
              << file << " processor " << int{p} << " " << word.name << " bit " << int{bit};
          // A name finds its own bit, except the two that AMD quirks send elsewhere.
          const std::string name = feature->ShortName();
          if (name != "PGE" && name != "SEP") {
            EXPECT_EQ(set->FeatureByName(name)->Bit(), bit) << file << " " << word.name << " " << name;
          }
        }
        EXPECT_EQ(set->Count()->Value(), set->Available()->Value() ? defined : 0U) << file << " " << word.name;
      }
    }
  }
}

TEST(FeatureReplay, OldProcessorsMatchTheirHandCheckedLists) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  struct Case {
    const char* dump;
    const char* words[4];  // Standard, StandardEcx, Extended, PowerManagement
  };
  const Case cases[] = {
      {"intel/intel-pentium-iii-katmai.txt",
       {"FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT PSE36 PSN MMX FXSR SSE", "", "-", "-"}},
      {"intel/intel-pentium-ii-dixon.txt",
       {"FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT PSE36 MMX FXSR", "", "-", "-"}},
      {"intel/intel-pentium-4-cpu-1.60ghz.txt",
       {"FPU VME DE PSE TSC MSR PAE MCE CX8 APIC SEP MTRR PGE MCA CMOV PAT PSE36 CLFSH DTES ACPI MMX FXSR SSE SSE2 "
        "SS HTT TM",
        "", "", "-"}},
      // The first K5 (model 0) has no extended leaves.
      {"amd/amd-k5-pr75.txt", {"FPU VME DE PSE TSC MSR MCE CX8 APIC", "", "-", "-"}},
      {"amd/amd-k5-pr133.txt",
       {"FPU VME DE PSE TSC MSR MCE CX8 PGE", "", "FPU VME DE PSE TSC MSR MCE CX8 PGE", "-"}},
      // Extended bit 10 (the K6's system call) has no row in the AMD-style word.
      {"amd/amd-k6.txt", {"FPU VME DE PSE TSC MSR MCE CX8 MMX", "", "FPU VME DE PSE TSC MSR MCE CX8 MMX", "-"}},
      {"amd/amd-k6-2-chomper.txt",
       {"FPU VME DE PSE TSC MSR MCE CX8 MMX", "", "FPU VME DE PSE TSC MSR MCE CX8 SEP MMX 3DNOW", "-"}},
      {"amd/amd-athlon-processor.txt",
       {"FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT PSE36 MMX FXSR", "",
        "FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT MMX+ MMX FXSR 3DNOW+ 3DNOW", "-"}},
      // Centaur has no vendor rows: its 3DNow! bit (extended bit 31) stays
      // unnamed. The Samuel leaves stray bits in leaf-1 ECX (0xC1705F8C),
      // three of which have rows.
      {"via/via-samuel.txt",
       {"FPU DE TSC MSR MCE CX8 MTRR PGE MMX", "EST TM2 CID", "FPU DE TSC MSR MCE CX8 MTRR PGE MMX", "-"}},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpPath(c.dump));
    for (std::size_t w = 0; w < 4; ++w) {
      EXPECT_EQ(AvailableFeatures(0, kWords[w]), c.words[w]) << c.dump << " " << kWords[w].name;
    }
  }
}

TEST(FeatureReplay, OldProcessorsQuirksSerialAndErrata) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  {
    SimulatedMachineScope scope(DumpPath("intel/intel-pentium-iii-katmai.txt"));
    const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
    EXPECT_TRUE(cpu->Features()->FeatureByName("sse")->Available()->Value());
    EXPECT_TRUE(cpu->Serial()->Available()->Value());
    EXPECT_EQ(cpu->Serial()->AsString(), "0000-0000-0000-D043-8EF1-8AEE");
    EXPECT_FALSE(cpu->Errata()->FlawedStepping()->Value());
  }
  {
    // Family 5 model 0: global pages are reported at bit 9.
    SimulatedMachineScope scope(DumpPath("amd/amd-k5-pr75.txt"));
    const Ref<ICpuFeature> pge = GlobalCpu().Processors(0)->Features()->FeatureByName("PGE");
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
    EXPECT_FALSE(features->FeatureByName("TS")->Available()->Value()) << "no power-management leaf";
  }
}

}  // namespace
}  // namespace divir
