// The record of this machine replays to the report of this machine; a
// machine's report is read from its snapshot, whose record replays the same.

#include <gtest/gtest.h>

#include "cpu/diVir40.h"
#include "platform/simulated/simulated_machine.h"
#include "tests/support/test_support.h"
#include "tests/tools/report_test_support.h"

namespace korvex::report {
namespace {

using test::JsonOf;
using test::RunInProcess;
using test::TempFile;

TEST(MachineRecord, ReplayingTheRecordGivesTheMachinesReport) {
  const auto record = RunInProcess({"--record"});
  ASSERT_EQ(record.exit_code, 0) << record.err;
  ASSERT_EQ(record.out.rfind("------[ Logical CPU #0 ]------\nCPUID 00000000: ", 0), 0U) << record.out;
  const TempFile recorded(record.out);

  Document machine = JsonOf(RunInProcess({"--json", "--no-speed"}));
  Document replayed = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", recorded.path()}));
  EXPECT_EQ(machine["source"], "machine");
  EXPECT_EQ(replayed["source"], "dump");
  machine.erase("source");
  replayed.erase("source");
  // A record holds the processors' CPUID, not what the operating system states.
  EXPECT_TRUE(replayed["machine"]["clock_sources"]["os_tsc_mhz"].is_null());
  for (Document* report : {&machine, &replayed}) {
    (*report)["machine"]["clock_sources"].erase("os_tsc_mhz");
    (*report)["machine"]["clock_sources"].erase("os_tsc_source");
  }
  EXPECT_EQ(replayed, machine) << record.out;
}

Document WithoutSource(Document report) {
  report.erase("source");
  return report;
}

// Recorded machines of one and of many processors stand in for the live one:
// the report reads each processor once, pinned once, and then asks nothing of
// the machine; what it says is what the replay of the same registers says.
TEST(MachineSnapshot, AMachinesReportIsItsDumpsReplayAskingEachProcessorOnce) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const char* file : {"intel/intel-cc150-cpu.txt", "amd/amd-4700s-8-core-processor-desktop-kit.txt",
                           "intel/12th-gen-intel-core-i3-1220p.txt"}) {
    SCOPED_TRACE(file);
    const std::string path = korvex::test::DumpPath(file);
    platform::SimulatedMachine machine(platform::LoadCpuidDump(path));
    const divir::ScopedMachine chosen(machine);
    machine.ClearLogs();
    const auto live = RunInProcess({"--json", "--no-speed"});
    ASSERT_EQ(live.exit_code, 0) << live.err;
    EXPECT_EQ(machine.AffinityChanges(), machine.ProcessorCount() + 1U) << "one pin a processor, and the set back";
    EXPECT_EQ(JsonOf(live)["source"], "machine");
    const Document replayed = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", path}));
    EXPECT_EQ(WithoutSource(JsonOf(live)), WithoutSource(replayed));

    const auto record = RunInProcess({"--record"});
    ASSERT_EQ(record.exit_code, 0) << record.err;
    const TempFile recorded(record.out);
    EXPECT_EQ(WithoutSource(JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", recorded.path()}))),
              WithoutSource(replayed));
  }
}

}  // namespace
}  // namespace korvex::report
