#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/naming/naming_machines.h"

namespace divir::naming_test {
namespace {

using korvex::test::DumpPath;
using korvex::test::SimulatedMachineScope;

struct Expected {
  std::string name;
  bool from_lookup;
};

// Checked by hand against the leaves of each dump: the old processors without
// a brand string go through the lookups, the others keep their brand string
// trimmed at both ends only.
const std::map<std::string, Expected>& ExpectedNames() {
  static const std::map<std::string, Expected> names = {
      {"amd/amd-4700s-8-core-processor-desktop-kit.txt", {"AMD 4700S 8-Core Processor Desktop Kit", false}},
      {"amd/amd-a10-4600m-apu-with-radeon-hd-graphics.txt", {"AMD A10-4600M APU with Radeon(tm) HD Graphics", false}},
      {"amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt", {"AMD A8-6410 APU with AMD Radeon R5 Graphics", false}},
      {"amd/amd-athlon-processor.txt", {"AMD Athlon(tm) Processor", false}},
      {"amd/amd-athlon-xp-2200+.txt", {"AMD Athlon(tm) XP 2200+", false}},
      {"amd/amd-c-50-processor.txt", {"AMD C-50 Processor", false}},
      {"amd/amd-duron-spitfire.txt", {"AMD Duron(tm) processor", false}},
      {"amd/amd-fx-8150-eight-core-processor.txt", {"AMD FX(tm)-8150 Eight-Core Processor", false}},
      {"amd/amd-k5-pr133.txt", {"AMD-K5(tm) Processor", false}},  // its extended range reaches 0x80000005
      {"amd/amd-k5-pr75.txt", {"AMD K5", true}},                  // family 5 model 0, no extended range
      {"amd/amd-k6-2-chomper.txt", {"AMD-K6(tm) 3D processor", false}},
      {"amd/amd-k6-iii-sharptooth.txt", {"AMD-K6(tm) 3D+ Processor", false}},
      {"amd/amd-k6.txt", {"AMD-K6tm w/ multimedia extensions", false}},
      {"amd/amd-opteron-processor-240-he-dual.txt", {"AMD Opteron(tm) Processor 240 HE", false}},
      {"amd/amd-phenom-9500-quad-core-processor.txt", {"AMD Phenom(tm) 9500 Quad-Core Processor", false}},
      {"amd/amd-ryzen-5-7600x-6-core-processor.txt", {"AMD Ryzen 5 7600X 6-Core Processor", false}},
      {"hygon/hygon-c86-7185-32-core-processor.txt", {"Hygon C86 7185 32-core Processor", false}},
      {"intel/12th-gen-intel-core-i3-1220p.txt", {"12th Gen Intel(R) Core(TM) i3-1220P", false}},
      {"intel/genuine-intel-cpu-4000.txt", {"Genuine Intel(R) CPU   4000  @ 1.00GHz", false}},
      {"intel/intel-atom-cpu-230.txt", {"Intel(R) Atom(TM) CPU  230   @ 1.60GHz", false}},
      {"intel/intel-cc150-cpu.txt", {"Intel(R) CC150 CPU @ 3.50GHz", false}},
      {"intel/intel-celeron-coppermine.txt", {"Intel Celeron", true}},  // brand index 1
      {"intel/intel-celeron-cpu-1.70ghz.txt", {"Intel(R) Celeron(R) CPU 1.70GHz", false}},
      {"intel/intel-celeron-cpu-420.txt", {"Intel(R) Celeron(R) CPU          420  @ 1.60GHz", false}},
      {"intel/intel-celeron-cpu-g1610.txt", {"Intel(R) Celeron(R) CPU G1610 @ 2.60GHz", false}},
      {"intel/intel-core-cpu-q-820.txt", {"Intel(R) Core(TM) CPU          Q 820  @ 1.73GHz", false}},
      {"intel/intel-core-i3-4130-cpu.txt", {"Intel(R) Core(TM) i3-4130 CPU @ 3.40GHz", false}},
      {"intel/intel-pentium-4-cpu-1.60ghz.txt", {"Intel(R) Pentium(R) 4 CPU 1.60GHz", false}},
      {"intel/intel-pentium-d-820.txt", {"Intel(R) Pentium(R) D CPU 2.80GHz", false}},
      // Family 6 model 6 with 256 KB of level 2, brand index 0.
      {"intel/intel-pentium-ii-dixon.txt", {"Intel Mobile Pentium II", true}},
      // Family 6 model 7 with 512 KB of level 2, brand index 0.
      {"intel/intel-pentium-iii-katmai-dual.txt", {"Intel Pentium III", true}},
      {"intel/intel-pentium-iii-katmai.txt", {"Intel Pentium III", true}},
      {"intel/intel-pentium-m-processor-1.60ghz.txt", {"Intel(R) Pentium(R) M processor 1.60GHz", false}},
      {"intel/intel-xeon-cpu-2.40ghz.txt", {"Intel(R) Xeon(TM) CPU 2.40GHz", false}},
      {"intel/qemu-virtual-cpu-version.txt", {"QEMU Virtual CPU version (cpu64-rhel6)", false}},
      {"via/via-c7-m-processor-1200mhz.txt", {"VIA C7-M Processor 1200MHz", false}},
      {"via/via-ezra.txt", {"VIA Ezra", false}},
      {"via/via-nano-processor.txt", {"VIA Nano processor      @1800MHz", false}},
      {"via/via-nehemiah.txt", {"VIA Nehemiah", false}},
      // The processor leaves a stray "M" after two NULs; NULs inside the text stay.
      {"via/via-samuel.txt", {std::string("VIA Samuel\0\0M", 13), false}},
      {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", {"ZHAOXIN KaiXian KX-6000G/4@2.6GHz", false}},
  };
  return names;
}

std::string RelativeName(const std::string& path) { return path.substr(korvex::test::DumpsFolder().size() + 1); }

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32U; }

TEST(NameDumpReplay, EveryRecordedProcessorIsNamed) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const std::string& path : korvex::test::AllDumpFiles()) {
    const std::string dump = RelativeName(path);
    SimulatedMachineScope scope(path);
    const Ref<IProcessorName> first = GlobalCpu().Processors(0)->Name();
    const std::string name = first->AsString();
    ASSERT_FALSE(name.empty()) << dump;
    EXPECT_FALSE(IsBlankOrControl(name.front()) || IsBlankOrControl(name.back())) << dump << ": [" << name << "]";
    const auto expected = ExpectedNames().find(dump);
    if (expected != ExpectedNames().end()) {
      EXPECT_EQ(name, expected->second.name) << dump;
      EXPECT_EQ(first->FromLookup()->Value(), expected->second.from_lookup) << dump;
    }
    const std::uint32_t count = GlobalCpu().ProcessorCount()->Count()->Value();
    for (std::uint32_t p = 1; p < count && p < 32; ++p) {
      EXPECT_EQ(GlobalCpu().Processors(static_cast<std::uint8_t>(p))->Name()->AsString(), name)
          << dump << ", processor " << p;
    }
  }
}

TEST(NameDumpReplay, EveryExpectationHasItsDump) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const auto& [dump, expected] : ExpectedNames()) {
    EXPECT_TRUE(std::filesystem::exists(DumpPath(dump))) << dump << " is gone; its expectation tests nothing";
  }
}

// Real signatures through the lookups: each dump is replayed with its
// extended range cut short of the brand-string leaves.
TEST(NameDumpReplay, RecordedSignaturesThroughTheLookups) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  const std::pair<const char*, const char*> cases[] = {
      {"amd/amd-k5-pr133.txt", "AMD K5"},
      {"amd/amd-k6.txt", "AMD K6"},
      {"amd/amd-k6-2-chomper.txt", "AMD K6 2"},
      {"amd/amd-k6-iii-sharptooth.txt", "AMD K6 III"},
      {"amd/amd-athlon-processor.txt", "AMD x86 Family 6 Model 2 Stepping 2"},
      {"amd/amd-duron-spitfire.txt", "AMD x86 Family 6 Model 3 Stepping 0"},
      {"amd/amd-opteron-processor-240-he-dual.txt", "AMD x86 Family 15 Model 5 Stepping 1"},
      // Brand index 9 at 0xF24 (not below 0xF13).
      {"intel/intel-pentium-4-cpu-1.60ghz.txt", "Intel Geniune Processor"},
      {"intel/intel-celeron-cpu-1.70ghz.txt", "Intel Celeron"},  // brand index 10
      {"intel/intel-xeon-cpu-2.40ghz.txt", "Intel Xeon"},        // brand index 11 at 0xF25
      // Brand index 22 names nothing, and the family table has no model 13.
      {"intel/intel-pentium-m-processor-1.60ghz.txt", "Intel x86 Family 6 Model 13 Stepping 6"},
      {"intel/intel-pentium-d-820.txt", "Intel x86 Family 15 Model 4 Stepping 4"},
      {"via/via-ezra.txt", "Via x86 Family 6 Model 7 Stepping 8"},
      {"via/via-samuel.txt", "Via x86 Family 6 Model 6 Stepping 0"},
      {"via/via-nehemiah.txt", "Via x86 Family 6 Model 9 Stepping 3"},
      {"hygon/hygon-c86-7185-32-core-processor.txt", "Unknown x86 Family 24 Model 0 Stepping 1"},
  };
  for (const auto& [dump, name] : cases) {
    SimulatedMachineScope scope(DumpPath(dump));
    scope->SetLeaf(0, 0x80000000U, {0x80000003U, 0, 0, 0});
    const Ref<IProcessorName> processor_name = GlobalCpu().Processors(0)->Name();
    EXPECT_EQ(processor_name->AsString(), name) << dump;
    EXPECT_TRUE(processor_name->FromLookup()->Value()) << dump;
  }
}

TEST(NameDumpReplay, AthlonXpRatingMatchesItsBrandString) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  // 256 KB of level 2 at 1800 MHz, sold as the Athlon XP 2200+.
  SimulatedMachineScope scope(DumpPath("amd/amd-athlon-xp-2200+.txt"), 1800.0);
  EXPECT_EQ(GlobalCpu().Processors(0)->Speed()->ModelRating(), "2200+");
}

}  // namespace
}  // namespace divir::naming_test
