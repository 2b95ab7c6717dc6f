// korvex-report in-process on hand-made processors: the JSON's shape, the
// texts, the choice of processor, speed, and what happens to bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "cpu/diVir40.h"
#include "tests/tools/report_test_support.h"
#include "tests/support/test_support.h"
#include "tools/text_report.h"

namespace korvex::report {
namespace {

using namespace std::string_literals;
using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using korvex::test::TextLeaf;
using korvex::test::VendorLeaf;
using test::DumpText;
using test::JsonOf;
using test::RunInProcess;
using test::TempFile;

// Runs the report in-process and compares its exit code, streams, JSON and text with exact
// expectations. Register lines pass through DumpText into a TempFile, whose path goes to
// --cpuid-dump, so that object must outlive the run. Other tests install a SimulatedMachineScope,
// which a run without --cpuid-dump or a direct CollectReport then reads. The machine in force is
// shared by the whole process, so a scope has to end with its test and a replay has to put back
// what it found. JsonOf parses a run's output and Shape reduces it to a string of keys and types.
// The core clock test runs on the real machine, so it checks no exact figures.
const std::vector<std::string> kKatmai = {
    "CPUID 00000000: 00000003-756E6547-6C65746E-49656E69",
    "CPUID 00000001: 00000673-00000000-00000000-0387F9FF",
    "CPUID 00000002: 03020101-00000000-00000000-0C040843",
    "CPUID 00000003: 00000000-00000000-8EF18AEE-0000D043",
};
// Every feature word offered, each with its definitions.
const std::vector<std::string> kAthlonXp = {
    "CPUID 00000000: 00000001-68747541-444D4163-69746E65", "CPUID 00000001: 00000680-00000000-00000000-0383FBFF",
    "CPUID 80000000: 80000008-68747541-444D4163-69746E65", "CPUID 80000001: 00000780-00000000-00000000-C1C3FBFF",
    "CPUID 80000005: 0408FF08-FF20FF10-40020140-40020140", "CPUID 80000006: 00000000-41004100-01008140-00000000",
    "CPUID 80000007: 00000000-00000000-00000000-00000001",
};
// Registers stand in the order EAX-EBX-ECX-EDX. The highest standard leaf is 1 and there are no
// 8000xxxx lines, so the extended words have to be reported as not offered.
const std::vector<std::string> kK6 = {
    "CPUID 00000000: 00000001-68747541-444D4163-69746E65",
    "CPUID 00000001: 00000562-00000000-00000000-008001BF",
};

// The shape of a value: its type letter (n number, b boolean, s text) or null, an
// object's keys in order with their shapes, an array's first element.
std::string Shape(const Document& value) {
  if (value.is_object()) {
    std::string shape = "{";
    // The size is 1 while the string holds just the opening brace, so the first key gets no comma:
    // an object with a = 1 and b = true becomes {a:n,b:b}.
    for (const auto& [key, item] : value.items()) shape += (shape.size() > 1 ? "," : "") + key + ":" + Shape(item);
    return shape + "}";
  }
  // Just the first element is described, so later elements of another shape go unnoticed here. An
  // empty array gives [], which keeps an expected [s] or [n] from matching a list that came out
  // empty.
  if (value.is_array()) return "[" + (value.empty() ? std::string() : Shape(value.front())) + "]";
  // Counts non-negative integers alone; a negative or fractional number falls through to the
  // question mark and so fails the comparison.
  if (value.is_number_unsigned()) return "n";
  if (value.is_boolean()) return "b";
  if (value.is_string()) return "s";
  if (value.is_null()) return "null";
  return "?";
}

TEST(ReportJson, KeysAndTypesAreExactlyTheDocumentedOnes) {
  const TempFile dump(DumpText({kAthlonXp}));
  // Run without --no-speed on purpose: skipping the measurement would drop measured, nominal,
  // nominal_text and model_rating from the speed object expected below.
  const Document report = JsonOf(RunInProcess({"--json", "--cpuid-dump", dump.path()}));

  // The repeated objects are spelled once and spliced into the processor's shape, so a key added
  // to one of them is expected in each place where it is used.
  const std::string range = "{supported:b,highest_leaf:n}";
  const std::string features = "{available:b,count:n,features:[{bit:n,short_name:s,description:s,available:b}]}";
  const std::string cache = "{available:b,size:n,size_text:s,line_size:n,associativity:s,associativity_code:n}";
  const std::string processor =
      "{index:n,"
      "vendor:{vendor_id:n,vendor_string:s,signature:s,name:s,short_name:s,feature_style:n,cache_style:n},"
      "cpuid:{standard:" +
      range + ",extended:" + range + ",transmeta:" + range +
      "},"
      "signature:{value:n,processor_type:n,family:n,family_extended:b,model:n,model_extended:b,stepping:n,"
      "brand:n,text:s},"
      "name:{text:s,from_lookup:b},"
      "features:{standard:" +
      features + ",standard_ecx:" + features + ",extended:" + features + ",power_management:" + features +
      "},"
      "cache:{l1_instruction:" +
      cache + ",l1_data:" + cache + ",l1_unified:" + cache + ",l2:" + cache + ",l3:" + cache + ",trace:" + cache +
      "},"
      "serial:{available:b,text:s,digits:s},"
      "usage:n,"
      "errata:{fdiv_flaw:b,flawed_stepping:b},"
      "topology:{package:n,core:n,thread:n,apic_id:n,core_type:s},"
      "cache_levels:[{level:n,kind:s,size_kb:n,ways:n,fully_associative:b,line_size:n,sets:n,shared_by:n}],"
      "flags:[s],feature_level:s,microarchitecture:{name:s,codename:s,process:s},"
      "speed:{measured:n,nominal:n,nominal_text:s,model_rating:s,core_clock:null,invariant_tsc:b},"
      // A replay measures no clock; an Athlon XP states no rated one.
      "clocks:{core_mhz:null,core_spread_pct:null,all_core_mhz:null,all_core_spread_pct:null,method:s,"
      "cycles_counter_mhz:null,rated_mhz:null,rated_source:null,rated_pct:null}}";
  // One string comparison covers the whole document: a key added, removed, renamed, moved or given
  // another type fails it. The expected order is not alphabetical, so the document has to keep its
  // keys in the order they were inserted. An empty core_type_clocks is part of the expectation,
  // since a replay measures nothing per core type.
  EXPECT_EQ(Shape(report),
            "{korvex_report:n,source:s,processor_count:{count:n,logical_count:n,multi_processor:b},"
            "machine:{packages:n,core_types:[{type:s,cores_per_package:n,logical_per_package:n,processors:[n]}],"
            "hypervisor:null,"
            "clock_sources:{tsc_measured_mhz:null,tsc_cpuid_15h_mhz:null,base_cpuid_16h_mhz:null,"
            "max_cpuid_16h_mhz:null,hypervisor_tsc_mhz:null,os_tsc_mhz:null,os_tsc_source:null,virtual_machine:null},"
            "core_type_clocks:[]},"
            "processors_shown:n,"
            "processors:[" +
                processor + "]}");
  // The shape only says that this is a number; its value is pinned separately.
  EXPECT_EQ(report["korvex_report"], 1);
}

TEST(ReportJson, FeatureListsHoldTheDefinedBitsInOrder) {
  // This processor's leaf 1 EDX is 0x008001BF, nine bits set. The list checked below still has 30
  // entries, because it holds the definitions and marks each one available or not.
  const TempFile dump(DumpText({kK6}));
  const Document report = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", dump.path()}));
  const auto& standard = report["processors"][0]["features"]["standard"];
  ASSERT_EQ(standard["features"].size(), 30U);  // bits 10 and 20 have no definition in leaf 1 EDX
  std::vector<unsigned> bits;
  for (const auto& feature : standard["features"]) bits.push_back(feature["bit"]);
  EXPECT_TRUE(std::is_sorted(bits.begin(), bits.end()));
  // The two counts are added so that one zero proves both undefined bits absent.
  EXPECT_EQ(std::count(bits.begin(), bits.end(), 10U) + std::count(bits.begin(), bits.end(), 20U), 0);
  EXPECT_EQ(standard["features"][0]["short_name"], "FPU");
  EXPECT_EQ(standard["features"][0]["description"], "Floating point unit");
  // No extended leaves: the word is not offered, yet its definitions are listed, all absent.
  const auto& extended = report["processors"][0]["features"]["extended"];
  EXPECT_EQ(extended["available"], false);
  EXPECT_EQ(extended["count"], 0);
  EXPECT_EQ(extended["features"].size(), 24U);
  for (const auto& feature : extended["features"]) EXPECT_EQ(feature["available"], false);
}

// A brand string with an escape sequence, a NUL and a registered sign inside.
TEST(ReportTexts, EveryByteReachesJsonAndNoControlCharacterReachesTheTerminal) {
  // The s suffix on the first text matters: as a plain literal it would end at the NUL and lose
  // "K6" and the sign after it. The text is 14 bytes long, so it fits the 16 bytes of one leaf,
  // and the other two brand leaves stay empty.
  SimulatedMachineScope machine(DumpOf({{
      {0, VendorLeaf("AuthenticAMD", 1)},
      {1, {0x562, 0, 0, 0}},
      {0x80000000, {0x80000004, 0, 0, 0}},
      {0x80000002, TextLeaf("  AMD\x1B[31m\0K6\xAE"s)},
      {0x80000003, TextLeaf("")},
      {0x80000004, TextLeaf("")},
  }}));
  FactsRequest request;
  request.from_dump = true;
  request.measure_speed = false;
  // Collected once and used for both forms, so the JSON and the text below are known to come from
  // the same facts.
  const Document report = CollectReport(request);

  // Trimmed at both ends only; each byte one character.
  EXPECT_EQ(report["processors"][0]["name"]["text"].get<std::string>(), "AMD\x1B[31m\0K6\xC2\xAE"s);
  const std::string json = report.dump(2);
  EXPECT_NE(json.find("AMD\\u001b[31m\\u0000K6\xC2\xAE"), std::string::npos);

  const std::string text = RenderText(report);
  // The doubled backslashes expect the four visible characters \x1B, not the escape byte itself.
  EXPECT_NE(text.find("AMD\\x1B[31m\\x00K6\xC2\xAE"), std::string::npos) << text;
  // The cast is needed where char is signed: byte 0xC2 would be -62 there, less than 0x20, and the
  // UTF-8 bytes would be counted as control characters.
  EXPECT_EQ(
      std::count_if(text.begin(), text.end(), [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
      0);
}

// A hypervisor the library does not know is named by its vendor string, an
// escape sequence and a byte beyond ASCII inside: each byte one character in
// the JSON, no control character on the terminal.
TEST(ReportTexts, AnUnknownHypervisorsBytesReachJsonAndNoControlCharacterTheTerminal) {
  // "\x1B[1m", "Hyp\xE9", "r": EBX, ECX and EDX of leaf 0x40000000.
  SimulatedMachineScope machine(DumpOf({{
      {0, VendorLeaf("AuthenticAMD", 1)},
      {1, {0x562, 0, 0x80000000, 0}},
      {0x40000000, {0x40000000, 0x6D315B1B, 0xE9707948, 0x00000072}},
  }}));
  // No --cpuid-dump, so the run reads the simulated machine. Bit 31 of leaf 1 ECX announces the
  // hypervisor, and the vendor registers are read low byte first: 0x6D315B1B gives 1B 5B 31 6D,
  // which is ESC, "[1m".
  const auto run = RunInProcess({"--json", "--no-speed"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(R"("virtual_machine": "\u001b[1mHyp)" "\xC3\xA9" R"(r")"), std::string::npos) << run.out;
  // Parsing undoes the writer's escape, so the real ESC byte is expected here.
  EXPECT_EQ(JsonOf(run)["machine"]["hypervisor"]["vendor"], "\x1B[1mHyp\xC3\xA9r");

  const auto text = RunInProcess({"--no-speed"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("in a virtual machine (\\x1B[1mHyp\xC3\xA9r)"), std::string::npos) << text.out;
  EXPECT_EQ(std::count_if(text.out.begin(), text.out.end(),
                          [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
            0);
}

// The vendor string is what the processor returned; the table row it matched
// stands beside it (row 1 for every vendor the table does not know).
TEST(ReportTexts, TheVendorStringIsTheProcessorsBesideTheTableRow) {
  // The first case is the telling one: the returned string and the table row differ. For
  // GenuineIntel they are equal, so that case alone could not show which of them a field holds.
  // The blank at the end of each short name belongs to the expected text.
  const struct {
    const char* returned;
    const char* row;
    const char* short_name;
  } cases[] = {{"HygonGenuine", "BadCpuVendor", "Unknown "}, {"GenuineIntel", "GenuineIntel", "Intel "}};
  for (const auto& c : cases) {
    // Declared inside the loop, so one vendor's machine is gone before the next is installed.
    SimulatedMachineScope machine(DumpOf({{{0, VendorLeaf(c.returned, 1)}, {1, {0x600, 0, 0, 0}}}}));
    FactsRequest request;
    request.measure_speed = false;
    const Document report = CollectReport(request);
    const auto& vendor = report["processors"][0]["vendor"];
    EXPECT_EQ(vendor["vendor_string"], c.returned);
    EXPECT_EQ(vendor["signature"], c.row);
    EXPECT_NE(RenderText(report).find("  Vendor string:        \""s + c.returned + "\", table row \"" + c.row +
                                      "\", short name \"" + c.short_name + "\"\n"),
              std::string::npos)
        << RenderText(report);
  }
}

TEST(ReportRun, ProcessorChoosesOneSectionWithTheSameFacts) {
  const TempFile dump(DumpText({kKatmai, kK6}));
  const Document all = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", dump.path()}));
  ASSERT_EQ(all["processors"].size(), 2U);
  // The chosen processor is alone in the array, at position 0, but keeps its own index of 1.
  const Document second =
      JsonOf(RunInProcess({"--json", "--no-speed", "--processor", "1", "--cpuid-dump", dump.path()}));
  ASSERT_EQ(second["processors"].size(), 1U);
  // Compares the whole object, so choosing a processor may not change any of its facts.
  EXPECT_EQ(second["processors"][0], all["processors"][1]);
  EXPECT_EQ(second["processors"][0]["index"], 1);
  EXPECT_EQ(second["processors"][0]["vendor"]["vendor_id"], 3);
  // The count describes the machine, two processors here, not the number of sections shown.
  EXPECT_EQ(second["processor_count"], all["processor_count"]);
}

TEST(ReportRun, SpeedComesFromTheReplayedCounterUnlessSkipped) {
  const TempFile dump(DumpText({kKatmai}));
  const Document skipped = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", dump.path()}));
  // Skipped: nothing measured, but whether the counter is invariant is still known.
  EXPECT_EQ(skipped["processors"][0]["speed"], Document::parse(R"({"core_clock": null, "invariant_tsc": false})"));

  // The replayed counter runs at the rate given, so exact figures can be expected: 1733 MHz
  // measured, and 1.7 Ghz in the text with one decimal.
  const Document measured = JsonOf(RunInProcess({"--json", "--cpuid-dump", dump.path(), "--mhz", "1733"}));
  const auto& speed = measured["processors"][0]["speed"];
  EXPECT_EQ(speed["measured"], 1733);
  EXPECT_EQ(speed["nominal"], 1733);
  EXPECT_EQ(speed["nominal_text"], "1.7 Ghz");
  EXPECT_EQ(speed["model_rating"], "");  // not an AMD processor
  EXPECT_TRUE(speed["core_clock"].is_null()) << "--mhz sets the time-stamp rate only";

  // Without --mhz a replay's counter runs at 1000 MHz.
  const Document by_default = JsonOf(RunInProcess({"--json", "--cpuid-dump", dump.path()}));
  EXPECT_EQ(by_default["processors"][0]["speed"]["measured"], 1000);
}

TEST(ReportTexts, TheCounterRateAndTheCoreClockAreToldApart) {
  std::vector<std::string> invariant = kAthlonXp;
  // Relies on leaf 80000007 being the last line of kAthlonXp; a line added after it there would be
  // overwritten instead. EDX changes from 0x1 to 0x100, setting bit 8, which marks the time-stamp
  // counter as invariant.
  invariant.back() = "CPUID 80000007: 00000000-00000000-00000000-00000100";
  const struct {
    std::vector<std::string> processor;
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {invariant, {"--mhz", "2096"},
       {"  Time-stamp rate:      2096 MHz measured, nominal 2.1 Ghz\n",
        "  Time-stamp counter:   invariant: counts at a fixed rate, whatever the core's clock\n",
        "  Core clock:           none: a replayed processor runs no code\n"}},
      {kAthlonXp, {"--no-speed"},
       {"  Time-stamp counter:   not invariant: counts with the core's clock\n",
        "  Core clock:           none: a replayed processor runs no code\n"}},
  };
  for (const auto& c : cases) {
    const TempFile dump(DumpText({c.processor}));
    std::vector<std::string> args = {"--cpuid-dump", dump.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string text = RunInProcess(args).out;
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    // Checks both directions: the rate line has to be there when speed is measured and missing
    // under --no-speed. This works because --no-speed, where used, is a case's first argument.
    EXPECT_EQ(text.find("Time-stamp rate") != std::string::npos, c.args.front() != "--no-speed");
  }
}

TEST(ReportRun, ThisMachineHasACoreClockUnlessSkipped) {
  // Without a dump this reads the real machine. Choosing processor 0 leaves one section, at
  // position 0.
  const Document measured = JsonOf(RunInProcess({"--json", "--processor", "0"}));
  const auto& speed = measured["processors"][0]["speed"];
  // An assertion that stops the test, because reading a null as a double on the next line would
  // throw.
  ASSERT_TRUE(speed["core_clock"].is_number()) << speed;
  EXPECT_GT(speed["core_clock"].get<double>(), 0.0);
  EXPECT_TRUE(speed["invariant_tsc"].is_boolean());
  // A second run measures anew and may find another figure, so just the wording around the number
  // is compared.
  const std::string text = RunInProcess({"--processor", "0"}).out;
  EXPECT_NE(text.find(" MHz under load: the clock the core runs at\n"), std::string::npos) << text;

  const Document skipped = JsonOf(RunInProcess({"--json", "--no-speed", "--processor", "0"}));
  EXPECT_TRUE(skipped["processors"][0]["speed"]["core_clock"].is_null());
  EXPECT_NE(RunInProcess({"--no-speed", "--processor", "0"}).out.find("  Core clock:           not measured\n"),
            std::string::npos);
}

TEST(ReportRun, ProcessorOutOfRangeIsAUsageErrorThatSaysTheCount) {
  // Two and one processors cover both wordings, "there are 2 processors (0 to 1)" and "there is 1
  // processor (0)".
  const struct {
    std::vector<std::vector<std::string>> processors;
    const char* index;
    const char* says;
  } cases[] = {
      {{kKatmai, kK6}, "2", "--processor 2 is out of range: there are 2 processors (0 to 1)"},
      {{kKatmai, kK6}, "255", "--processor 255 is out of range: there are 2 processors (0 to 1)"},
      {{kKatmai}, "1", "--processor 1 is out of range: there is 1 processor (0)"},
  };
  for (const auto& c : cases) {
    const TempFile dump(DumpText(c.processors));
    const auto run = RunInProcess({"--processor", c.index, "--cpuid-dump", dump.path()});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    // rfind with position 0 can match at the very start alone, so this asks whether the message
    // begins with the text. The line end in it keeps the usage that follows on lines of its own.
    EXPECT_EQ(run.err.rfind("korvex-report: "s + c.says + "\n", 0), 0U) << run.err;
    EXPECT_NE(run.err.find("Usage: korvex-report"), std::string::npos);
  }
}

TEST(ReportRun, AnUnreadableDumpExitsWithOneAndOneLine) {
  const TempFile corrupt(DumpText({{kKatmai[0], "CPUID 00000001: 00000673-00000000"}}));
  const TempFile empty("");
  // Built from the temporary file's own name, so that no file is expected to exist under it.
  const std::string missing = corrupt.path() + ".missing";
  const struct {
    std::string file;
    std::string starts;
  } cases[] = {
      {corrupt.path(), corrupt.path() + ":3: "},  // line 1 is the section header
      {missing, missing + ": "},
      {empty.path(), empty.path() + ": "},
  };
  for (const auto& c : cases) {
    // Both forms read the dump first, so they fail with the same message and leave standard output
    // empty.
    for (const char* form : {"--json", "--record"}) {
      const auto run = RunInProcess({form, "--cpuid-dump", c.file});
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("korvex-report: " + c.starts, 0), 0U) << run.err;
      // One line end in all, and on the next line the last character is it: the message is a
      // single complete line.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_EQ(run.err.back(), '\n');
    }
  }
}

// The library's pins name processors 0 to 31: a larger machine's report says
// that the rest cannot be chosen, and a smaller one's says nothing of it.
TEST(ReportRun, BeyondThirtyTwoProcessorsTheTextSaysTheRestCannotBeChosen) {
  const std::string line =
      "Pinning:                processors beyond 31 cannot be chosen; their facts are read wherever the report runs\n";
  // 32 is the largest count without the notice and 33 the smallest with it; the others lie further
  // out on either side. The list spells out std::size_t so that its elements share one type.
  for (const std::size_t count : {std::size_t{2}, std::size_t{32}, std::size_t{33}, std::size_t{64}, std::size_t{300}}) {
    SCOPED_TRACE(testing::Message() << count << " processors");
    // The parentheses make a vector of count equal processors; braces would be read as a list of
    // elements.
    const TempFile dump(DumpText(std::vector<std::vector<std::string>>(count, kK6)));
    const auto text = RunInProcess({"--no-speed", "--cpuid-dump", dump.path()});
    EXPECT_EQ(text.exit_code, 0);
    // Compares two truth values, so a notice that appears at 32 fails as surely as one missing at
    // 33. The output is cut to 300 characters to keep a failure readable.
    EXPECT_EQ(text.out.find(line) != std::string::npos, count > 32) << text.out.substr(0, 300);
  }
}

// A processor header with no register lines is no processor: the report
// goes on with the others and says once, naming the file, what it skipped.
TEST(ReportRun, EmptySectionsAreSkippedAndCountedInOneLine) {
  const std::string fixture = korvex::test::FixturePath("dumps/empty-sections.txt");
  for (const char* form : {"--json", "--record"}) {
    const auto run = RunInProcess({form, "--no-speed", "--cpuid-dump", fixture});
    EXPECT_EQ(run.exit_code, 0) << form;
    // The whole error stream is compared, so a repeated or additional message fails too.
    EXPECT_EQ(run.err, "korvex-report: " + fixture + ": skipped 1 section header with no register lines under it\n")
        << form;
  }
  const Document report = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", fixture}));
  EXPECT_EQ(report["processors"].size(), 2U);

  // Empty headers stand at the start, next to each other and at the end of the file, where no
  // later header closes the section. Three of them also call for the plural wording.
  const TempFile two_empty("CPU 0:\nCPU 1:\n" + DumpText({kK6}) + "CPU 3:\n");
  EXPECT_EQ(RunInProcess({"--no-speed", "--cpuid-dump", two_empty.path()}).err,
            "korvex-report: " + two_empty.path() + ": skipped 3 section headers with no register lines under them\n");
}

// The full reports people share replay as the machines they describe; the
// report's description lines ("CPUID CPU Name    : ...") never reach it.
TEST(ReportRun, FullReportsOfASystemInformationToolReplay) {
  struct Report {
    const char* fixture;
    std::size_t processors;
    const char* name;
  };
  // The type is named for each entry because a range-for cannot deduce it from bare braces.
  for (const Report& r : {Report{"dumps/report-description-lines.txt", 2, "Intel(R) Core(TM) 9 273PQE"},
                          Report{"dumps/report-registers-apart.txt", 1, "IDT WinChip"},
                          Report{"dumps/report-affmask-wide.txt", 3, "AMD x86 Family 25 Model 1 Stepping 1"}}) {
    SCOPED_TRACE(r.fixture);
    const auto run = RunInProcess({"--json", "--no-speed", "--cpuid-dump", korvex::test::FixturePath(r.fixture)});
    EXPECT_EQ(run.exit_code, 0);
    // An empty error stream shows that the description lines are passed over without a message.
    EXPECT_EQ(run.err, "");
    const Document report = JsonOf(run);
    ASSERT_EQ(report["processors"].size(), r.processors);
    EXPECT_EQ(report["processors"][0]["name"]["text"].get<std::string>(), r.name);
  }
}

// The library numbers processors with 8 bits: a larger machine is reported
// as far as it reaches, saying so, and never recorded as a smaller one.
TEST(ReportRun, MoreThanTwoHundredFiftySixProcessorsAreCountedShownInPartAndNotRecorded) {
  // 300 is past both limits, the 256 processors that can be numbered and the 32 that can be
  // chosen.
  const TempFile dump(DumpText(std::vector<std::vector<std::string>>(300, kK6)));
  const Document report = JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", dump.path()}));
  // The count stays that of the dump, 300, while the sections stop at 256, numbers 0 to 255.
  EXPECT_EQ(report["processor_count"]["count"], 300);
  EXPECT_EQ(report["processors_shown"], 256);
  EXPECT_EQ(report["processors"].size(), 256U);

  const auto text = RunInProcess({"--no-speed", "--cpuid-dump", dump.path()});
  EXPECT_NE(text.out.find("Processors:             300, 256 shown (processors 0 to 255); the library numbers "
                          "processors 0 to 255 only\n"),
            std::string::npos)
      << text.out.substr(0, 200);

  // Recording is refused as a whole: nothing reaches standard output, so no shortened record can
  // be mistaken for a full one.
  const auto record = RunInProcess({"--record", "--cpuid-dump", dump.path()});
  EXPECT_EQ(record.exit_code, 1);
  EXPECT_EQ(record.out, "");
  EXPECT_EQ(record.err,
            "korvex-report: cannot record 300 processors: the library reaches processors 0 to 255 only, and a record "
            "of those would replay as a different machine\n");

  // The shown count also drops when a processor is chosen. This line then names the choice and
  // says nothing of the library's limit.
  const TempFile small(DumpText({kKatmai, kK6}));
  const auto one = RunInProcess({"--no-speed", "--processor", "1", "--cpuid-dump", small.path()});
  EXPECT_NE(one.out.find("Processors:             2, 1 shown (processor 1)\n"), std::string::npos) << one.out;
  EXPECT_EQ(JsonOf(RunInProcess({"--json", "--no-speed", "--cpuid-dump", small.path()}))["processors_shown"], 2);
}

// A file name is outside text too: a line end or an escape byte in it shows
// as \xNN, so the message stays one line and the terminal untouched.
TEST(ReportRun, FileNamesInMessagesAreEscaped) {
  const TempFile good(DumpText({kK6}));
  const std::string folder = std::filesystem::path(good.path()).parent_path().string();
  // The name holds a real line end and a real escape byte; the string below is the same name as a
  // message has to print it.
  const std::string odd = folder + "/two\nlines\x1B[2J.txt";
  const std::string shown = folder + "/two\\x0Alines\\x1B[2J.txt";

  // No file of that name exists yet, so the open fails and the message has to quote the name.
  const auto missing = RunInProcess({"--cpuid-dump", odd});
  EXPECT_EQ(missing.exit_code, 1);
  // The system's own reason follows (Windows refuses such a name outright).
  EXPECT_EQ(missing.err.rfind("korvex-report: " + shown + ": cannot open the file: ", 0), 0U) << missing.err;
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;

  // A file of that name, where the file system allows one.
  std::error_code refused;
  // With an error_code the copy reports a refusal instead of throwing, so a system that forbids
  // such names skips this part rather than failing the test.
  std::filesystem::copy_file(good.path(), odd, refused);
  if (!refused) {
    // The empty section makes a successful run print a message naming the file. The stream is a
    // temporary, closed at the end of this statement, so the line is in the file before the run
    // reads it.
    std::ofstream(odd, std::ios::app) << "CPU 9:\n";
    const auto skipped = RunInProcess({"--no-speed", "--cpuid-dump", odd});
    // TempFile removes the file it made, not this copy, so the copy is deleted by hand.
    std::filesystem::remove(odd);
    EXPECT_EQ(skipped.exit_code, 0);
    EXPECT_EQ(skipped.err, "korvex-report: " + shown + ": skipped 1 section header with no register lines under it\n");
  }

  // A stray argument takes the usage error path, which has to escape outside text as the file
  // messages do.
  const auto usage = RunInProcess({"stray\nargument"});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.err.find("stray\\x0Aargument"), std::string::npos) << usage.err;
  EXPECT_EQ(usage.err.find("stray\n"), std::string::npos) << usage.err;
}

TEST(ReportRun, TheMachineChosenBeforeIsChosenAgainAfterAReplay) {
  const TempFile dump(DumpText({kK6}));
  EXPECT_EQ(RunInProcess({"--no-speed", "--cpuid-dump", dump.path()}).exit_code, 0);
  // Addresses are compared because the very same machine object has to be back, not an equal one.
  // It holds as long as no simulated machine is in force when the test starts.
  EXPECT_EQ(&platform::CurrentMachine(), &platform::RealMachine());

  // With a simulated machine already in force, a replay that simply went back to the real machine
  // would pass the check above but fail here.
  SimulatedMachineScope outer(DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}}));
  EXPECT_EQ(RunInProcess({"--no-speed", "--cpuid-dump", dump.path()}).exit_code, 0);
  EXPECT_EQ(&platform::CurrentMachine(), &outer.machine());
  // The library's global processor object has to follow as well: it answers Intel, the outer
  // machine's vendor, and not the AMD processor just replayed.
  EXPECT_EQ(divir::GlobalCpu().Processors(0)->Vendor()->VendorId(), divir::CpuVendorId::Intel);
}

}  // namespace
}  // namespace korvex::report
