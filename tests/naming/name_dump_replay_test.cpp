// Every recorded processor named as its row in the fact sheet says: old
// processors without a brand string through the lookups, the others by their
// brand string trimmed at both ends only.
#include <gtest/gtest.h>

#include <string>

#include "tests/naming/naming_machines.h"
#include "tests/support/recorded_dumps.h"

namespace divir::naming_test {
namespace {

using korvex::test::DumpPath;
using korvex::test::RecordedDump;
using korvex::test::RecordedDumps;
using korvex::test::SimulatedMachineScope;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32U; }

TEST(NameDumpReplay, EveryRecordedProcessorIsNamed) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const RecordedDump& row : RecordedDumps()) {
    SCOPED_TRACE(row.file);
    SimulatedMachineScope scope(DumpPath(row.file));
    const Ref<IProcessorName> first = GlobalCpu().Processors(0)->Name();
    const std::string name = first->AsString();
    ASSERT_FALSE(name.empty());
    EXPECT_FALSE(IsBlankOrControl(name.front()) || IsBlankOrControl(name.back())) << "[" << name << "]";
    EXPECT_EQ(name, std::string(row.name));
    EXPECT_EQ(first->FromLookup()->Value(), row.name_from_lookup);
    const std::uint32_t count = GlobalCpu().ProcessorCount()->Count()->Value();
    for (std::uint32_t p = 1; p < count && p < 32; ++p) {
      EXPECT_EQ(GlobalCpu().Processors(static_cast<std::uint8_t>(p))->Name()->AsString(), name) << "processor " << p;
    }
  }
}

// Real signatures through the lookups: each dump is replayed with its
// extended range cut short of the brand-string leaves.
TEST(NameDumpReplay, RecordedSignaturesThroughTheLookups) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const RecordedDump& row : RecordedDumps()) {
    if (row.name_without_brand_string == nullptr) continue;
    SCOPED_TRACE(row.file);
    SimulatedMachineScope scope(DumpPath(row.file));
    scope->SetLeaf(0, 0x80000000U, {0x80000003U, 0, 0, 0});
    const Ref<IProcessorName> processor_name = GlobalCpu().Processors(0)->Name();
    EXPECT_EQ(processor_name->AsString(), row.name_without_brand_string);
    EXPECT_TRUE(processor_name->FromLookup()->Value());
  }
}

TEST(NameDumpReplay, ModelRatingsMatchTheirBrandStrings) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const RecordedDump& row : RecordedDumps()) {
    if (!row.rating) continue;
    SCOPED_TRACE(row.file);
    SimulatedMachineScope scope(DumpPath(row.file), row.rating->mhz);
    EXPECT_EQ(GlobalCpu().Processors(0)->Speed()->ModelRating(), row.rating->rating);
  }
}

}  // namespace
}  // namespace divir::naming_test
