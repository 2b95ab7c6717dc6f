// The command line: what it accepts, and what it refuses before touching any
// processor or file.

#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/report_test_support.h"

namespace korvex::report {
namespace {

using test::RunInProcess;

// Covers the defaults first, then the options given together, then --record by itself.
TEST(CommandLine, ReadsEveryOption) {
  const CommandLine defaults = ParseCommandLine({});
  ASSERT_TRUE(defaults.options);
  EXPECT_FALSE(defaults.options->json);
  EXPECT_FALSE(defaults.options->record);
  EXPECT_TRUE(defaults.options->measure_speed);
  // An option that was not given stays an empty optional, so "no processor chosen" can be told
  // from processor 0.
  EXPECT_FALSE(defaults.options->processor);
  EXPECT_FALSE(defaults.options->dump_file);
  EXPECT_EQ(defaults.options->mhz, 1000.0);

  const CommandLine all =
      ParseCommandLine({"--json", "--processor", "3", "--cpuid-dump", "k6.txt", "--mhz", "233", "--no-speed"});
  ASSERT_TRUE(all.options);
  EXPECT_TRUE(all.options->json);
  EXPECT_FALSE(all.options->measure_speed);
  EXPECT_EQ(all.options->processor, 3U);
  EXPECT_EQ(all.options->dump_file, "k6.txt");
  EXPECT_EQ(all.options->mhz, 233.0);

  // Parsed apart from the others because --record is refused together with --json or --processor,
  // as the last test here shows.
  const CommandLine record = ParseCommandLine({"--record"});
  ASSERT_TRUE(record.options);
  EXPECT_TRUE(record.options->record);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const auto help = RunInProcess({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: korvex-report"), std::string::npos);
  for (const char* option : {"--json", "--processor N", "--cpuid-dump FILE", "--mhz MHZ", "--no-speed", "--record"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // An empty error stream shows that help which was asked for is not treated as a usage error,
  // although both print the usage.
  EXPECT_EQ(help.err, "");

  const auto version = RunInProcess({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // The version macro must be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(version.out, "korvex-report " KORVEX_VERSION_TEXT "\n");
  EXPECT_EQ(version.err, "");
}

// Each row pairs the arguments with a piece of text the message must hold, mostly the option at
// fault or the range it accepts. 4294967296 is 2 to the power of 32, one more than a 32-bit
// unsigned number can hold, and 0 and 100001 lie just outside the range 1 to 100000. Forms a
// lenient number parser might take, such as "+1", "1e3", "nan" and "1.0", are refused as well. The
// k6.txt named here need not exist, because the arguments are refused before a file is opened.
TEST(CommandLine, UsageErrorsExitWithTwoAndTheUsageOnStandardError) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"report.json"}, "report.json"},
      {{"--processor"}, "--processor"},
      {{"--processor", "one"}, "--processor"},
      {{"--processor", "-1"}, "--processor"},
      {{"--processor", "4294967296"}, "--processor"},
      {{"--processor", "1", "--processor", "2"}, "--processor"},
      {{"--processor", ""}, "N must be a whole number"},
      {{"--processor", "+1"}, "N must be a whole number"},
      {{"--processor", "1.0"}, "N must be a whole number"},
      {{"--mhz", "500"}, "--mhz requires --cpuid-dump"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "0"}, "1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "-233"}, "1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "100001"}, "1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "nan"}, "1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "inf"}, "1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "fast"}, "1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "1.5"}, "whole number from 1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", ""}, "whole number from 1 to 100000"},
      {{"--cpuid-dump", "k6.txt", "--mhz", "1e3"}, "whole number from 1 to 100000"},
      {{"--cpuid-dump"}, "--cpuid-dump"},
      {{"--record", "--json"}, "--record"},
      {{"--record", "--processor", "0"}, "--record"},
  };
  for (const auto& c : cases) {
    const auto run = RunInProcess(c.args);
    // Names the first two arguments at most, which is why the rows must not be empty.
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(run.exit_code, kExitUsage);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match at the very start only, so this is a test of
    // the prefix.
    EXPECT_EQ(run.err.rfind("korvex-report: ", 0), 0U) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage: korvex-report"), std::string::npos);
  }
}

}  // namespace
}  // namespace korvex::report
