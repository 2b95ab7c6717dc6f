// Every recorded processor replays to the vendor, signature and processor
// count of its row in the fact sheet, and the sheet has one row a dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "tests/support/recorded_dumps.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::RecordedDump;
using korvex::test::RecordedDumps;

// Builds the expected text from the sheet's numbers without padding, so 15, 2 and 9 give "x86
// Family 15 Model 2 Stepping 9".
std::string SignatureText(const korvex::test::RecordedSignature& s) {
  return "x86 Family " + std::to_string(s.family) + " Model " + std::to_string(s.model) + " Stepping " +
         std::to_string(s.stepping);
}

TEST(RecordedProcessors, EveryDumpHasOneRowAndEveryRowItsDump) {
  // Without the dump files the test is skipped, not failed.
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  std::vector<std::string> dumps;
  for (const std::string& path : korvex::test::AllDumpFiles()) dumps.push_back(korvex::test::DumpName(path));
  std::vector<std::string> rows;
  for (const RecordedDump& row : RecordedDumps()) rows.emplace_back(row.file);
  // Comparing whole vectors catches a missing row, an extra row, a duplicate and a wrong order at
  // once.
  EXPECT_EQ(rows, dumps) << "rows and dumps differ, or the rows are out of order";
}

TEST(RecordedProcessors, VendorSignatureAndCountOfEveryDump) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const RecordedDump& r : RecordedDumps()) {
    SCOPED_TRACE(r.file);
    // Each row gets a scope of its own, which ends before the next dump is loaded.
    korvex::test::SimulatedMachineScope scope(korvex::test::DumpPath(r.file));
    EXPECT_EQ(GlobalCpu().ProcessorCount()->Count()->Value(), r.processors);
    EXPECT_EQ(GlobalCpu().MultiProcessor(), r.processors > 1);
    // Indexes start at 0, so 4 processors make this 3; with one processor it is 0 and the loop
    // below checks processor 0 twice. The count must be at least 1, as 0 would wrap to 255.
    const std::uint8_t last = static_cast<std::uint8_t>(r.processors - 1);
    for (const std::uint8_t index : {std::uint8_t{0}, last}) {
      const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(index);
      EXPECT_EQ(cpu->Vendor()->VendorId(), r.vendor) << "processor " << int{index};
      EXPECT_EQ(cpu->Signature()->AsString(), SignatureText(r.signature)) << "processor " << int{index};
    }
  }
}

}  // namespace
}  // namespace divir
