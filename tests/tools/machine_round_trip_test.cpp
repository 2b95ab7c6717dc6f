// The record of this machine replays to the report of this machine.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace korvex::report
