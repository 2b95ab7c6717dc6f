// The built korvex-report program, end to end: exit codes and what it writes
// to each stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/program_runner.h"
#include "tests/tools/report_test_support.h"

namespace korvex::report {
namespace {

using test::DumpText;
using test::RunProgram;
using test::RunResult;
using test::TempFile;

// Compared through real process streams and exit codes, where the in-process tests call the report
// code directly.
TEST(Program, VersionAndHelpExitWithZero) {
  const RunResult version = RunProgram({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "korvex-report " KORVEX_VERSION_TEXT "\n");
  EXPECT_EQ(version.err, "");

  const RunResult help = RunProgram({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: korvex-report [OPTIONS]"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST(Program, UsageErrorsExitWithTwo) {
  // The first list is written with its type so that the element type can be deduced; the plain
  // braces after it then convert. The last row is refused for a different reason than the others:
  // its form is right, but no such processor exists.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--record", "--json"}, {"--processor", "9999"}}) {
    const RunResult run = RunProgram(args);
    EXPECT_EQ(run.exit_code, 2) << args.front();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("korvex-report: ", 0), 0U) << run.err;
    EXPECT_NE(run.err.find("Usage: korvex-report"), std::string::npos);
  }
  // The expected text stops at "there" because what follows, "is" or "are" and the count, depends
  // on the machine the test runs on.
  EXPECT_NE(RunProgram({"--processor", "9999"}).err.find("9999 is out of range: there"), std::string::npos);
}

TEST(Program, AnUnreadableDumpExitsWithOneAndOneLine) {
  const TempFile corrupt(DumpText({{"CPUID 00000000: 00000001-756E6547-6C65746E-49656E69", "CPUID 00000001: 1-2-3"}}));
  const RunResult run = RunProgram({"--cpuid-dump", corrupt.path()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("korvex-report: " + corrupt.path() + ":3: ", 0), 0U) << run.err;
  // Exactly one line end also means that no usage text follows: a bad file is not a usage error.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// cpuid's decoded report (without -r) holds a few raw lines but no leaf 0:
// it once replayed as processors of no vendor with exit 0.
TEST(Program, ADecodedReportIsRefusedInOneLine) {
  const TempFile decoded(
      "CPU 0:\n   vendor_id = \"AuthenticAMD\"\n"
      "   0x00000011 0x00: eax=0x00000000 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n");
  const RunResult run = RunProgram({"--json", "--cpuid-dump", decoded.path()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "korvex-report: " + decoded.path() +
                         ": processor 0 has register lines but no leaf 0: a decoded report, not a register dump\n");
}

TEST(Program, ReportsThisMachineAsJson) {
  const RunResult run = RunProgram({"--json", "--no-speed"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Parsing the whole output fails if anything but the JSON document was written to the stream.
  const Document report = Document::parse(run.out);
  EXPECT_EQ(report["source"], "machine");
  EXPECT_EQ(report["processors"].size(), report["processor_count"]["count"].get<std::size_t>());
}

// A full disk or a closed standard output: the report, the help and the
// version all fail in one line.
TEST(Program, OutputThatCannotBeWrittenExitsWithOne) {
  // Both outputs are tried with each option, since help and version take their own way out of the
  // program and must notice a failed write too.
  for (const test::UnwritableOutput output : {test::UnwritableOutput::FullDevice, test::UnwritableOutput::Closed}) {
    for (const char* option : {"--no-speed", "--help", "--version"}) {
      const std::optional<RunResult> run = test::RunProgramWithUnwritableOutput(output, {option});
      if (!run) continue;  // the system has no such output
      EXPECT_EQ(run->exit_code, 1) << option;
      // Compared whole, so neither a second message nor the usage may follow.
      EXPECT_EQ(run->err, "korvex-report: the report could not be written\n") << option;
    }
  }
}

}  // namespace
}  // namespace korvex::report
