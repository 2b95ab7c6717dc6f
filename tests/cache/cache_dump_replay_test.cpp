// Every recorded processor replayed through the cache detectors: what holds
// for every cache of every processor, and the caches of the fact sheet.

#include <gtest/gtest.h>

#include <string>

#include "tests/cache/cache_test_support.h"

namespace divir::cache_test {
namespace {

using korvex::test::SimulatedMachineScope;
using enum CacheKind;

// Tells whether the vendor's caches are read from the extended leaves as plain fields, the style
// for which the replay expects neither a level 3 nor a trace cache.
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
      // Processors are addressed by an 8-bit index, while the count is 32 bits wide; the loop runs
      // on the wide type and narrows here.
      const auto processor = static_cast<std::uint8_t>(p);
      SCOPED_TRACE("processor " + std::to_string(p));
      for (const CacheKind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const CacheFacts facts = FactsOf(CacheOf(processor, kind));
        EXPECT_EQ(facts.available, facts.size > 0);
        if (facts.available) {
          // The text and the code must come from the same table row: "8-Way" has to go with 6.
          // CodeOf also fails the test for a text the table lacks.
          EXPECT_EQ(facts.code, CodeOf(facts.associativity));
        } else {
          // An absent cache has to equal the defaults in full: size 0, line size 0, "None" and
          // code 0, so no stale field may remain.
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

// Every dump's level 2, and every cache of the processors whose row lists them.
TEST(CacheDumpReplay, FactSheetCaches) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const korvex::test::RecordedDump& row : korvex::test::RecordedDumps()) {
    SCOPED_TRACE(row.file);
    SimulatedMachineScope machine(korvex::test::DumpPath(row.file));
    EXPECT_EQ(CacheOf(kFirstProcessor, Level2)->Size()->Value(), row.level2_size);
    // Rows without a cache list are checked for level 2 only. Where there is a list, a kind
    // missing from it must be absent.
    if (row.caches) ExpectCaches(row.caches_of_processor, *row.caches);
  }
}

}  // namespace
}  // namespace divir::cache_test
