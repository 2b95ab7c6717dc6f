// Every recorded processor through korvex-report: a few facts per dump,
// worked out by hand from its registers; a handful of single facts; and,
// for every dump, the record of its replay reads back to the same report.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "tests/tools/report_test_support.h"
#include "tests/support/test_support.h"
#include "tools/text_report.h"

namespace korvex::report {
namespace {

using namespace std::string_view_literals;
using korvex::test::DumpPath;
using korvex::test::DumpsFolder;
using korvex::test::DumpsPresent;
using test::JsonOf;
using test::RunInProcess;
using test::TempFile;

Document ReportOf(const std::string& dump_file, std::vector<std::string> more = {"--no-speed"}) {
  std::vector<std::string> args = {"--json", "--cpuid-dump", dump_file};
  args.insert(args.end(), more.begin(), more.end());
  const auto run = RunInProcess(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return JsonOf(run);
}

struct DumpFacts {
  const char* dump;
  std::uint32_t count;  // processor_count.count
  unsigned vendor_id;
  std::uint32_t family, model, stepping;
  std::string_view name;
  bool from_lookup;
  std::uint32_t highest_extended_leaf;
  std::uint32_t l2_size;
};

// Processor 0 of each dump. Names: the brand string trimmed at both ends when
// the extended range reaches 0x80000004, otherwise the vendor's lookup.
// Level 2: AMD and Via from 0x80000006 ECX (Via's size in bits 24-31), Intel
// from the leaf-2 descriptors, the unknown vendor (Hygon) from the bytes of
// 0x80000006 read as descriptors (0x40: none).
// clang-format off
constexpr DumpFacts kDumps[] = {
    {"amd/amd-4700s-8-core-processor-desktop-kit.txt", 16, 3, 23, 7, 0, "AMD 4700S 8-Core Processor Desktop Kit"sv, false, 0x80000020, 524288},
    {"amd/amd-a10-4600m-apu-with-radeon-hd-graphics.txt", 4, 3, 21, 0, 1, "AMD A10-4600M APU with Radeon(tm) HD Graphics"sv, false, 0x8000001E, 2097152},
    {"amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt", 4, 3, 22, 0, 1, "AMD A8-6410 APU with AMD Radeon R5 Graphics"sv, false, 0x8000001E, 2097152},
    {"amd/amd-athlon-processor.txt", 1, 3, 6, 2, 2, "AMD Athlon(tm) Processor"sv, false, 0x80000006, 524288},
    {"amd/amd-athlon-xp-2200+.txt", 1, 3, 6, 8, 0, "AMD Athlon(tm) XP 2200+"sv, false, 0x80000008, 262144},
    {"amd/amd-c-50-processor.txt", 2, 3, 20, 1, 0, "AMD C-50 Processor"sv, false, 0x8000001B, 524288},
    {"amd/amd-duron-spitfire.txt", 1, 3, 6, 3, 0, "AMD Duron(tm) processor"sv, false, 0x80000006, 1024},
    {"amd/amd-fx-8150-eight-core-processor.txt", 8, 3, 21, 1, 2, "AMD FX(tm)-8150 Eight-Core Processor"sv, false, 0x8000001E, 2097152},
    {"amd/amd-k5-pr133.txt", 1, 3, 5, 1, 1, "AMD-K5(tm) Processor"sv, false, 0x80000005, 0},
    {"amd/amd-k5-pr75.txt", 1, 3, 5, 0, 0, "AMD K5"sv, true, 0x00000000, 0},
    {"amd/amd-k6-2-chomper.txt", 1, 3, 5, 8, 0, "AMD-K6(tm) 3D processor"sv, false, 0x80000005, 0},
    {"amd/amd-k6-iii-sharptooth.txt", 1, 3, 5, 9, 1, "AMD-K6(tm) 3D+ Processor"sv, false, 0x80000006, 262144},
    {"amd/amd-k6.txt", 1, 3, 5, 6, 2, "AMD-K6tm w/ multimedia extensions"sv, false, 0x80000005, 0},
    {"amd/amd-opteron-processor-240-he-dual.txt", 2, 3, 15, 5, 1, "AMD Opteron(tm) Processor 240 HE"sv, false, 0x80000018, 1048576},
    {"amd/amd-phenom-9500-quad-core-processor.txt", 4, 3, 16, 2, 2, "AMD Phenom(tm) 9500 Quad-Core Processor"sv, false, 0x8000001A, 524288},
    {"amd/amd-ryzen-5-7600x-6-core-processor.txt", 12, 3, 25, 1, 2, "AMD Ryzen 5 7600X 6-Core Processor"sv, false, 0x80000028, 1048576},
    {"hygon/hygon-c86-7185-32-core-processor.txt", 1, 1, 24, 0, 1, "Hygon C86 7185 32-core Processor"sv, false, 0x8000001F, 0},
    {"intel/12th-gen-intel-core-i3-1220p.txt", 12, 2, 6, 10, 4, "12th Gen Intel(R) Core(TM) i3-1220P"sv, false, 0x80000008, 0},
    {"intel/genuine-intel-cpu-4000.txt", 1, 2, 6, 10, 0, "Genuine Intel(R) CPU   4000  @ 1.00GHz"sv, false, 0x80000008, 0},
    {"intel/intel-atom-cpu-230.txt", 2, 2, 6, 12, 2, "Intel(R) Atom(TM) CPU  230   @ 1.60GHz"sv, false, 0x80000008, 0},
    {"intel/intel-cc150-cpu.txt", 16, 2, 6, 14, 13, "Intel(R) CC150 CPU @ 3.50GHz"sv, false, 0x80000008, 0},
    {"intel/intel-celeron-coppermine.txt", 1, 2, 6, 8, 10, "Intel Celeron"sv, true, 0x00000000, 131072},
    {"intel/intel-celeron-cpu-1.70ghz.txt", 1, 2, 15, 1, 3, "Intel(R) Celeron(R) CPU 1.70GHz"sv, false, 0x80000004, 0},
    {"intel/intel-celeron-cpu-420.txt", 1, 2, 6, 6, 1, "Intel(R) Celeron(R) CPU          420  @ 1.60GHz"sv, false, 0x80000008, 0},
    {"intel/intel-celeron-cpu-g1610.txt", 2, 2, 6, 10, 9, "Intel(R) Celeron(R) CPU G1610 @ 2.60GHz"sv, false, 0x80000008, 0},
    {"intel/intel-core-cpu-q-820.txt", 8, 2, 6, 14, 5, "Intel(R) Core(TM) CPU          Q 820  @ 1.73GHz"sv, false, 0x80000008, 0},
    {"intel/intel-core-i3-4130-cpu.txt", 1, 2, 6, 12, 3, "Intel(R) Core(TM) i3-4130 CPU @ 3.40GHz"sv, false, 0x80000008, 0},
    {"intel/intel-pentium-4-cpu-1.60ghz.txt", 1, 2, 15, 2, 4, "Intel(R) Pentium(R) 4 CPU 1.60GHz"sv, false, 0x80000004, 524288},
    {"intel/intel-pentium-d-820.txt", 2, 2, 15, 4, 4, "Intel(R) Pentium(R) D CPU 2.80GHz"sv, false, 0x80000008, 1048576},
    {"intel/intel-pentium-ii-dixon.txt", 1, 2, 6, 6, 10, "Intel Mobile Pentium II"sv, true, 0x00000000, 262144},
    {"intel/intel-pentium-iii-katmai-dual.txt", 2, 2, 6, 7, 3, "Intel Pentium III"sv, true, 0x00000000, 524288},
    {"intel/intel-pentium-iii-katmai.txt", 1, 2, 6, 7, 3, "Intel Pentium III"sv, true, 0x00000000, 524288},
    {"intel/intel-pentium-m-processor-1.60ghz.txt", 1, 2, 6, 13, 6, "Intel(R) Pentium(R) M processor 1.60GHz"sv, false, 0x80000004, 0},
    {"intel/intel-xeon-cpu-2.40ghz.txt", 1, 2, 15, 2, 5, "Intel(R) Xeon(TM) CPU 2.40GHz"sv, false, 0x80000004, 524288},
    {"intel/qemu-virtual-cpu-version.txt", 1, 2, 6, 13, 3, "QEMU Virtual CPU version (cpu64-rhel6)"sv, false, 0x8000000A, 0},
    {"via/via-c7-m-processor-1200mhz.txt", 1, 5, 6, 13, 0, "VIA C7-M Processor 1200MHz"sv, false, 0x80000006, 0},
    {"via/via-ezra.txt", 1, 5, 6, 7, 8, "VIA Ezra"sv, false, 0x80000006, 65536},
    {"via/via-nano-processor.txt", 2, 5, 6, 15, 10, "VIA Nano processor      @1800MHz"sv, false, 0x80000008, 4096},
    {"via/via-nehemiah.txt", 1, 5, 6, 9, 3, "VIA Nehemiah"sv, false, 0x80000006, 0},
    {"via/via-samuel.txt", 1, 5, 6, 6, 0, "VIA Samuel\0\0M"sv, false, 0x80000005, 0},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", 4, 5, 7, 11, 2, "ZHAOXIN KaiXian KX-6000G/4@2.6GHz"sv, false, 0x80000008, 16384},
};
// clang-format on

TEST(ReportOfDumps, HandCheckedFactsOfEveryDump) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  EXPECT_EQ(std::size(kDumps), korvex::test::AllDumpFiles().size()) << "a dump without a row, or a row without a dump";
  for (const DumpFacts& facts : kDumps) {
    SCOPED_TRACE(facts.dump);
    const Document report = ReportOf(DumpPath(facts.dump));
    EXPECT_EQ(report["source"], "dump");
    EXPECT_EQ(report["processor_count"]["count"], facts.count);
    EXPECT_EQ(report["processor_count"]["multi_processor"], facts.count > 1);
    ASSERT_EQ(report["processors"].size(), facts.count);
    const auto& processor = report["processors"][0];
    EXPECT_EQ(processor["vendor"]["vendor_id"], facts.vendor_id);
    EXPECT_EQ(processor["signature"]["family"], facts.family);
    EXPECT_EQ(processor["signature"]["model"], facts.model);
    EXPECT_EQ(processor["signature"]["stepping"], facts.stepping);
    EXPECT_EQ(processor["name"]["text"].get<std::string>(), facts.name);
    EXPECT_EQ(processor["name"]["from_lookup"], facts.from_lookup);
    EXPECT_EQ(processor["cpuid"]["extended"]["highest_leaf"], facts.highest_extended_leaf);
    EXPECT_EQ(processor["cpuid"]["extended"]["supported"], facts.highest_extended_leaf != 0);
    EXPECT_EQ(processor["cache"]["l2"]["size"], facts.l2_size);
    EXPECT_EQ(processor["cache"]["l2"]["available"], facts.l2_size != 0);
  }
}

TEST(ReportOfDumps, SingleFactsWorkedOutByHand) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();

  // Leaf 3: EAX 0, ECX 8EF18AEE, EDX 0000D043; leaf 1 EDX bit 18 set.
  const Document katmai = ReportOf(DumpPath("intel/intel-pentium-iii-katmai.txt"));
  const auto& serial = katmai["processors"][0]["serial"];
  EXPECT_EQ(serial["available"], true);
  EXPECT_EQ(serial["text"], "0000-0000-0000-D043-8EF1-8AEE");
  EXPECT_EQ(serial["digits"], "000000000000D0438EF18AEE");
  EXPECT_EQ(katmai["processors"][0]["cache"]["l2"]["size_text"], "512.0 Kb");

  // AMD family 6 model 3 stepping 0, whose 0x80000006 reports 1 KB of level 2.
  const Document duron = ReportOf(DumpPath("amd/amd-duron-spitfire.txt"));
  EXPECT_EQ(duron["processors"][0]["errata"]["flawed_stepping"], true);
  EXPECT_EQ(duron["processors"][0]["cache"]["l2"]["associativity"], "16-Way");

  // 256 KB of level 2 at a nominal 1800 MHz: rating table A.
  const Document athlon = ReportOf(DumpPath("amd/amd-athlon-xp-2200+.txt"), {"--mhz", "1800"});
  const auto& speed = athlon["processors"][0]["speed"];
  EXPECT_EQ(speed["measured"], 1800);
  EXPECT_EQ(speed["nominal"], 1800);
  EXPECT_EQ(speed["nominal_text"], "1.8 Ghz");
  EXPECT_EQ(speed["model_rating"], "2200+");
  // 0x80000007 EDX = 1: the temperature sensor, and nothing else of the six.
  const auto& power = athlon["processors"][0]["features"]["power_management"];
  EXPECT_EQ(power["available"], true);
  EXPECT_EQ(power["count"], 6);
  for (const auto& feature : power["features"]) EXPECT_EQ(feature["available"], feature["short_name"] == "TS");

  // Leaf 1 EBX bits 16-23 report 2 logical processors on each of the two.
  const Document pentium_d = ReportOf(DumpPath("intel/intel-pentium-d-820.txt"));
  EXPECT_EQ(pentium_d["processor_count"]["logical_count"], 4);
}

TEST(ReportOfDumps, TheRecordOfAReplayReadsBackToTheSameReport) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  for (const std::string& dump : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(dump);
    const auto record = RunInProcess({"--record", "--cpuid-dump", dump});
    ASSERT_EQ(record.exit_code, 0) << record.err;
    const TempFile recorded(record.out);
    EXPECT_EQ(ReportOf(recorded.path()), ReportOf(dump));
  }
}

// Each label's value starts in the same column as every other's.
TEST(ReportOfDumps, TextValuesLineUp) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  for (const std::string& dump : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(dump);
    const auto run = RunInProcess({"--cpuid-dump", dump});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::size_t value_column = 0;
    while (std::getline(lines, line)) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      const std::size_t column = line.find_first_not_of(' ', colon + 1);
      if (value_column == 0) value_column = column;
      EXPECT_EQ(column, value_column) << line;
    }
    EXPECT_GT(value_column, 0U);
  }
}

}  // namespace
}  // namespace korvex::report
