// Every recorded processor replayed through the cache detectors: what holds
// for every cache of every processor, and hand-checked facts for a few.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cache/cache_test_support.h"

namespace divir::cache_test {
namespace {

using korvex::test::SimulatedMachineScope;
using enum CacheKind;

bool UsesExtendedLeaves(std::uint8_t processor) {
  return GlobalCpu().Processors(processor)->Vendor()->CacheStyle() == VendorCacheStyle::ExtendedLeaves;
}

TEST(CacheDumpReplay, EveryCacheOfEveryProcessorIsConsistent) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const std::string& file : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(file);
    SimulatedMachineScope machine(file);
    const std::uint32_t processors = GlobalCpu().ProcessorCount()->Count()->Value();
    for (std::uint32_t p = 0; p < processors; ++p) {
      const auto processor = static_cast<std::uint8_t>(p);
      SCOPED_TRACE("processor " + std::to_string(p));
      for (const CacheKind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const CacheFacts facts = FactsOf(CacheOf(processor, kind));
        EXPECT_EQ(facts.available, facts.size > 0);
        if (facts.available) {
          EXPECT_EQ(facts.code, CodeOf(facts.associativity));
        } else {
          EXPECT_EQ(facts, CacheFacts{});
        }
      }
      EXPECT_FALSE(CacheOf(processor, Level1Unified)->Available()->Value());
      if (UsesExtendedLeaves(processor)) {
        EXPECT_FALSE(CacheOf(processor, Level3)->Available()->Value());
        EXPECT_FALSE(CacheOf(processor, Trace)->Available()->Value());
      }
    }
  }
}

struct DumpFacts {
  const char* dump;
  std::uint8_t processor;
  std::vector<ExpectedCache> present;
};

// Worked out by hand from each dump's registers.
TEST(CacheDumpReplay, HandCheckedProcessors) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  const std::vector<ExpectedCache> katmai = {
      {Level1Instruction, 16384, 32, "4-Way"}, {Level1Data, 16384, 32, "4-Way"}, {Level2, 524288, 32, "4-Way"}};
  const std::vector<ExpectedCache> k6 = {{Level1Instruction, 32768, 32, "2-Way"}, {Level1Data, 32768, 32, "2-Way"}};
  const std::vector<ExpectedCache> k7_level1 = {{Level1Instruction, 65536, 64, "2-Way"},
                                                {Level1Data, 65536, 64, "2-Way"}};
  const auto with = [](std::vector<ExpectedCache> caches, ExpectedCache more) {
    caches.push_back(more);
    return caches;
  };
  const DumpFacts cases[] = {
      // Leaf 2: 0x08, 0x0C and 0x43.
      {"intel/intel-pentium-iii-katmai.txt", 0, katmai},
      {"intel/intel-pentium-iii-katmai-dual.txt", 1, katmai},
      {"intel/intel-pentium-ii-dixon.txt", 0,
       {{Level1Instruction, 16384, 32, "4-Way"}, {Level1Data, 16384, 32, "4-Way"}, {Level2, 262144, 32, "4-Way"}}},
      {"intel/intel-celeron-coppermine.txt", 0,
       {{Level1Instruction, 16384, 32, "4-Way"}, {Level1Data, 16384, 32, "4-Way"}, {Level2, 131072, 32, "4-Way"}}},
      // 0x40 with 0x7B, listed after it: level 2 stays.
      {"intel/intel-pentium-4-cpu-1.60ghz.txt", 0,
       {{Level1Data, 8192, 64, "4-Way"}, {Level2, 524288, 64, "8-Way"}, {Trace, 12288, 0, "8-Way"}}},
      // 0x40 with 0x39, listed before it: level 2 goes.
      {"intel/intel-celeron-cpu-1.70ghz.txt", 0, {{Level1Data, 8192, 64, "4-Way"}, {Trace, 12288, 0, "8-Way"}}},
      // 0x60 is not in the table.
      {"intel/intel-pentium-d-820.txt", 0, {{Level2, 1048576, 64, "8-Way"}, {Trace, 12288, 0, "8-Way"}}},
      // 0x7D is not in the table.
      {"intel/intel-pentium-m-processor-1.60ghz.txt", 0,
       {{Level1Instruction, 32768, 64, "8-Way"}, {Level1Data, 32768, 64, "8-Way"}}},
      // Descriptor 0xFF: the caches are in leaf 4, which the table does not read.
      {"intel/intel-core-i3-4130-cpu.txt", 0, {}},
      {"intel/12th-gen-intel-core-i3-1220p.txt", 0, {}},
      // No extended leaves.
      {"amd/amd-k5-pr75.txt", 0, {}},
      {"amd/amd-k5-pr133.txt", 0, {{Level1Instruction, 16384, 32, "4-Way"}, {Level1Data, 8192, 32, "4-Way"}}},
      // The highest extended leaf is 0x80000005: no level 2.
      {"amd/amd-k6.txt", 0, k6},
      {"amd/amd-k6-2-chomper.txt", 0, k6},
      // Family 5: the level-2 code comes from bits 16-23, which hold 0.
      {"amd/amd-k6-iii-sharptooth.txt", 0, with(k6, {Level2, 262144, 32, "None"})},
      // Family 6: level 2 is 16-Way.
      {"amd/amd-athlon-processor.txt", 0, with(k7_level1, {Level2, 524288, 64, "16-Way"})},
      {"amd/amd-athlon-xp-2200+.txt", 0, with(k7_level1, {Level2, 262144, 64, "16-Way"})},
      // The Duron's own report of a 1 KB level 2 is taken as it stands.
      {"amd/amd-duron-spitfire.txt", 0, with(k7_level1, {Level2, 1024, 64, "16-Way"})},
      {"amd/amd-opteron-processor-240-he-dual.txt", 1, with(k7_level1, {Level2, 1048576, 64, "None"})},
      // Code 8 in the level-1 bytes reads as "16-Way".
      {"amd/amd-ryzen-5-7600x-6-core-processor.txt", 0,
       {{Level1Instruction, 32768, 64, "16-Way"}, {Level1Data, 32768, 64, "16-Way"}, {Level2, 1048576, 64, "None"}}},
      {"via/via-samuel.txt", 0, {{Level1Instruction, 65536, 32, "4-Way"}, {Level1Data, 65536, 32, "4-Way"}}},
      {"via/via-ezra.txt", 0,
       {{Level1Instruction, 65536, 32, "4-Way"}, {Level1Data, 65536, 32, "4-Way"}, {Level2, 65536, 32, "4-Way"}}},
      // Centaur level 2 is read from bits 24-31, which hold 0 here.
      {"via/via-nehemiah.txt", 0, {{Level1Instruction, 65536, 32, "4-Way"}, {Level1Data, 65536, 32, "4-Way"}}},
      {"via/via-c7-m-processor-1200mhz.txt", 0,
       {{Level1Instruction, 65536, 64, "4-Way"}, {Level1Data, 65536, 64, "4-Way"}}},
      {"via/via-nano-processor.txt", 0,
       {{Level1Instruction, 65536, 64, "None"}, {Level1Data, 65536, 64, "None"}, {Level2, 4096, 64, "None"}}},
      {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", 0,
       {{Level1Instruction, 32768, 64, "16-Way"}, {Level1Data, 32768, 64, "16-Way"}, {Level2, 16384, 64, "None"}}},
      // "HygonGenuine" is no known vendor: the descriptor table reads the
      // extended leaves, where only the byte 0x08 matches a row.
      {"hygon/hygon-c86-7185-32-core-processor.txt", 0, {{Level1Instruction, 16384, 32, "4-Way"}}},
  };
  for (const DumpFacts& c : cases) {
    SCOPED_TRACE(c.dump);
    SimulatedMachineScope machine(korvex::test::DumpPath(c.dump));
    ExpectCaches(c.processor, c.present);
  }
}

}  // namespace
}  // namespace divir::cache_test
