// The report's clocks: a replay states the CPUID sources and measures
// nothing, this machine measures one processor alone and says how, the text
// block lays out a measured hybrid machine, and the progress line wipes
// what it wrote.
#include <gtest/gtest.h>

#include <sstream>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"
#include "tests/tools/report_test_support.h"
#include "tools/progress_line.h"
#include "tools/text_report.h"

namespace korvex::report {
namespace {

using test::JsonOf;
using test::RunInProcess;

// The same dump is replayed twice: as JSON with a counter rate of 2000 MHz, where keys are checked
// as values, and as text with --no-speed, where whole lines are checked.
TEST(ClockReport, AReplayStatesTheDumpsSourcesAndMeasuresNothing) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  const std::string dump = korvex::test::DumpPath("intel/12th-gen-intel-core-i3-1220p.txt");
  // The rate 2000 is unlike every clock the dump states, so a 2000 in the report can only be the
  // replayed counter's, and 998.4, 1000 or 4400 can only come from CPUID.
  const Document report = JsonOf(RunInProcess({"--json", "--mhz", "2000", "--cpuid-dump", dump}));
  // Read off the dump: leaf 0x15 26 x 38.4 MHz, leaf 0x16 1000 / 4400 / 100 MHz, no hypervisor.
  EXPECT_EQ(report["machine"]["clock_sources"], Document::parse(R"({
      "tsc_measured_mhz": null, "tsc_cpuid_15h_mhz": 998.4, "base_cpuid_16h_mhz": 1000.0,
      "max_cpuid_16h_mhz": 4400.0, "hypervisor_tsc_mhz": null, "os_tsc_mhz": null, "os_tsc_source": null,
      "virtual_machine": null})"));
  EXPECT_EQ(report["machine"]["core_type_clocks"], Document::array());
  for (const auto& processor : report["processors"]) {
    const auto& clocks = processor["clocks"];
    // The keys have to be present and null: operator[] on a const document may not be asked for a
    // key that is missing.
    EXPECT_TRUE(clocks["core_mhz"].is_null() && clocks["all_core_mhz"].is_null() &&
                clocks["cycles_counter_mhz"].is_null() && clocks["rated_pct"].is_null());
    EXPECT_EQ(clocks["method"], "not measured: a replayed processor runs no code");
    EXPECT_EQ(clocks["rated_mhz"], 1000.0) << "leaf 0x16's base: the brand string states no clock";
    EXPECT_EQ(processor["speed"]["measured"], 2000) << "the classic key is the replayed counter's";
  }
  // No --mhz here: the CPUID lines have to appear without any speed figures, and the method line
  // now names the option as its reason instead of the replay.
  const std::string text = RunInProcess({"--no-speed", "--cpuid-dump", dump}).out;
  for (const char* line : {"  Method:               not measured (--no-speed)\n",
                           "  Per processor:        no figures\n",
                           "  Rated:                1000 MHz from CPUID leaf 0x16\n",
                           "  CPUID leaf 0x16:      base 1000.0 MHz, maximum 4400.0 MHz\n",
                           "  Virtual machine:      none (no hypervisor in CPUID leaf 1)\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
}

// One processor, measured alone: a figure with its spread, no all-core
// figure, and the second method's figure or why there is none, never a zero.
TEST(ClockReport, ThisMachinesProcessorAloneSaysHowItWasMeasured) {
  const Document report = JsonOf(RunInProcess({"--json", "--processor", "0"}));
  const auto& clocks = report["processors"][0]["clocks"];
  // This has to be an ASSERT: get<double>() on a null throws, so the checks below rely on a number
  // here.
  ASSERT_TRUE(clocks["core_mhz"].is_number()) << clocks;
  EXPECT_GT(clocks["core_mhz"].get<double>(), 0.0);
  // A spread of zero is allowed, a clock of zero is not.
  EXPECT_GE(clocks["core_spread_pct"].get<double>(), 0.0);
  EXPECT_TRUE(clocks["all_core_mhz"].is_null()) << "--processor measures that one alone";
  EXPECT_EQ(report["processors"][0]["speed"]["core_clock"], clocks["core_mhz"]);
  const std::string method = clocks["method"];
  EXPECT_NE(method.find("; second method: "), std::string::npos) << method;
  // Whether the second method yields a figure depends on the machine running the test, so both
  // outcomes pass. A null needs its reason in the method's text, either after "second method:
  // none: " or as the closing note about windows; a number has to be above zero.
  if (clocks["cycles_counter_mhz"].is_null()) {
    EXPECT_TRUE(method.find("second method: none: ") != std::string::npos ||
                method.ends_with(" (it did not count in every window)"))
        << method;
  } else {
    EXPECT_GT(clocks["cycles_counter_mhz"].get<double>(), 0.0);
  }
  const auto& sources = report["machine"]["clock_sources"];
  EXPECT_GT(sources["tsc_measured_mhz"].get<double>(), 0.0);
  EXPECT_TRUE(sources["os_tsc_source"].is_string()) << "where it came from, or why there is none";
  // The expected name is read straight from processor 0's registers, so the check holds on bare
  // hardware, where null is expected, as well as under a hypervisor.
  const auto hypervisor = divir::HypervisorOf(divir::ProcessorRegisters(0));
  EXPECT_EQ(sources["virtual_machine"], hypervisor ? Document(hypervisor->name) : Document(nullptr));
}

// A measured hybrid machine in a virtual machine, made by hand: the table,
// the core types, the all-core figure, the rated share and the sentence.
TEST(ClockReport, TheTextLaysOutEveryFigureInItsColumn) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  const std::string dump = korvex::test::DumpPath("intel/12th-gen-intel-core-i3-1220p.txt");
  // A replay supplies the document's shape and its CPUID facts; the figures that only a
  // measurement gives are then written over its nulls.
  Document report = JsonOf(RunInProcess({"--json", "--cpuid-dump", dump}));
  report["source"] = "machine";
  for (auto& processor : report["processors"]) {
    // This split has to agree with the processor lists in core_type_clocks below: 0 to 3 are
    // performance, 4 to 11 efficiency.
    const bool performance = processor["index"].get<unsigned>() < 4;
    // update() replaces the named keys and keeps the others, among them rated_mhz, which is 1000
    // here. The shares follow from it: 4398.7 / 1000 is 439.9 % and 3300.0 / 1000 is 330.0 %. The
    // efficiency processors' null counter figure has to print as "-".
    processor["clocks"].update(Document::parse(performance ? R"({"core_mhz": 4398.7, "core_spread_pct": 0.21,
        "all_core_mhz": 3990.1, "all_core_spread_pct": 1.5, "cycles_counter_mhz": 4401.2, "rated_pct": 439.9,
        "method": "chain; second method: virtual cycles"})"
                                                           : R"({"core_mhz": 3300.0, "core_spread_pct": 0.0,
        "all_core_mhz": 2900.0, "all_core_spread_pct": 0.0, "cycles_counter_mhz": null, "rated_pct": 330.0,
        "method": "chain; second method: virtual cycles"})"));
  }
  report["machine"]["clock_sources"]["virtual_machine"] = "KVM";
  report["machine"]["clock_sources"]["tsc_measured_mhz"] = 998.402;
  report["machine"]["core_type_clocks"] = Document::parse(R"([
      {"core_type": "performance", "processors": [0, 1, 2, 3], "core_mhz": 4398.7, "all_core_mhz": 3990.1},
      {"core_type": "efficiency", "processors": [4, 5, 6, 7, 8, 9, 10, 11], "core_mhz": 3300.0, "all_core_mhz": 2900.0}])");
  const std::string text = RenderText(report);
  // The all-core median follows from eight processors at 2900.0 and four at 3990.1: sorted, the
  // sixth and seventh of twelve are both 2900.0. The Rated line carries the performance cores'
  // share, not the 330.0 % that a median over the processors would give. The last two entries are
  // only the first lines of longer, wrapped texts.
  for (const char* line : {
           "  Method:               chain; second method: virtual cycles\n",
           "  Per processor (MHz):  processor      alone     spread   all-core     spread    counter   of rated\n",
           "                                0     4398.7     0.21 %     3990.1     1.50 %     4401.2    439.9 %\n",
           "                               11     3300.0     0.00 %     2900.0     0.00 %          -    330.0 %\n",
           "  Core type:            performance (0,1,2,3): alone 4398.7 MHz, all-core 3990.1 MHz\n",
           "  Core type:            efficiency (4,5,6,7,8,9,10,11): alone 3300.0 MHz, all-core 2900.0 MHz\n",
           "  All-core:             2900.0 MHz median of 12 processors started together (2900.0 to 3990.1)\n",
           "  Rated:                1000 MHz from CPUID leaf 0x16; the core clock alone is 439.9 % of it\n",
           "  Counter's rate:       measured: 998.4 MHz; CPUID leaf 0x15: 998.4 MHz; hypervisor leaf 0x40000010:\n",
           "  Virtual machine:      in a virtual machine (KVM): the time-stamp counter is the host's as the\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
}

TEST(ProgressLine, EachTextOverTheLastAndNothingLeftWhenDone) {
  std::ostringstream err;
  const ProgressLine progress = ProgressTo(err);
  // The longer text comes first, so that the second leaves a tail to wipe.
  progress("measuring clocks: processor 10 alone (11 of 15)");
  progress("measuring clocks: all 15 processors at once");
  // An empty text ends the progress: the line is blanked and no program name is written.
  progress("");
  const std::string first = "korvex-report: measuring clocks: processor 10 alone (11 of 15)";
  const std::string second = "korvex-report: measuring clocks: all 15 processors at once";
  // Four characters here. The subtraction is unsigned, so the first text has to stay the longer
  // one if these are edited.
  const std::size_t wipe = first.size() - second.size();
  // Each text starts with a carriage return and overwrites the last. The second adds four blanks
  // over the old tail and four backspaces, which put the cursor back at the end of the text. The
  // empty text blanks the whole second line, steps back over it and ends with one more carriage
  // return.
  EXPECT_EQ(err.str(), "\r" + first + "\r" + second + std::string(wipe, ' ') + std::string(wipe, '\b') + "\r" +
                           std::string(second.size(), ' ') + std::string(second.size(), '\b') + "\r");
}

}  // namespace
}  // namespace korvex::report
