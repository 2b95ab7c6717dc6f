// A processor's caches: the vendor chooses the source once, and every request
// builds a new detector that asks the processor again.

#include <gtest/gtest.h>

#include <vector>

#include "tests/cache/cache_test_support.h"

namespace divir::cache_test {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;
using enum CacheKind;

// A family-6 processor that reports caches in both places: leaf 2 holds
// 0x2C (level-1 data), 0x22 (level 3) and 0x70 (trace); the extended leaves
// describe a 64 KB level-1 data cache and a level-2 cache.
Leaves BothSources(const char* vendor) {
  return {{0, VendorLeaf(vendor, 2)},
          {1, {0x673, 0, 0, 0}},
          {2, {0x70222C01, 0, 0, 0}},
          {0x80000000U, {0x80000006U, 0, 0, 0}},
          {0x80000005U, {0, 0, 0x40020140, 0}},
          {0x80000006U, {0, 0, 0x01000140, 0}}};
}

TEST(ProcessorCache, VendorChoosesTheSource) {
  const std::vector<ExpectedCache> extended_level1 = {{Level1Data, 65536, 64, "2-Way"}};
  const struct {
    const char* vendor;
    std::vector<ExpectedCache> present;
  } cases[] = {
      {"GenuineIntel",
       {{Level1Data, 32768, 64, "8-Way"}, {Level3, 524288, 64, "4-Way"}, {Trace, 12288, 0, "8-Way"}}},
      {"AuthenticAMD", {{Level1Data, 65536, 64, "2-Way"}, {Level2, 262144, 64, "16-Way"}}},
      {"CentaurHauls", {{Level1Data, 65536, 64, "2-Way"}, {Level2, 1024, 64, "None"}}},
      {"GenuineTMx86", {{Level1Data, 65536, 64, "2-Way"}, {Level2, 262144, 64, "None"}}},
      // The descriptor table, fed with the extended leaves' bytes, knows none of them.
      {"CyrixInstead", {}},
      {"NexGenDriven", {}},
      {"UMC UMC UMC ", {}},
      {"RiseRiseRise", {}},
      {"SomeOtherCPU", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendor);
    SimulatedMachineScope machine(DumpOf({BothSources(c.vendor)}));
    ExpectCaches(0, c.present);
  }
}

TEST(ProcessorCache, SourceIsFixedButEveryRequestReadsTheProcessorAgain) {
  SimulatedMachineScope machine(DumpOf({BothSources("AuthenticAMD")}));
  const Ref<IProcessorCache> cache = GlobalCpu().Processors(0)->Cache();
  const Ref<ICpuSegmentedCache> level1 = cache->Level1();
  const Ref<ICacheDetect> data_before = level1->Data();

  machine->SetLeaf(0, 0, VendorLeaf("GenuineIntel", 2));
  machine->SetLeaf(0, 0x80000005U, {0, 0, 0x20040140, 0});

  EXPECT_EQ(FactsOf(data_before), (CacheFacts{true, 65536, 64, "2-Way", 2})) << "a detector keeps its registers";
  EXPECT_EQ(FactsOf(level1->Data()), (CacheFacts{true, 32768, 64, "4-Way", 4})) << "a new detector reads again";
  EXPECT_EQ(FactsOf(cache->Level1()->Data()), (CacheFacts{true, 32768, 64, "4-Way", 4}));
  EXPECT_EQ(FactsOf(cache->Level3()), CacheFacts{}) << "still the extended source";
  EXPECT_EQ(FactsOf(GlobalCpu().Processors(0)->Cache()->Level3()), (CacheFacts{true, 524288, 64, "4-Way", 4}))
      << "a new processor cache asks the vendor again";
}

}  // namespace
}  // namespace divir::cache_test
