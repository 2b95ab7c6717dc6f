// Every recorded processor through korvex-report: the facts of its row in the
// fact sheet; how a handful of them are written; and, for every dump, the
// record of its replay reads back to the same report.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "tests/support/recorded_dumps.h"
#include "tests/support/test_support.h"
#include "tests/tools/report_test_support.h"
#include "tools/text_report.h"

namespace korvex::report {
namespace {

using korvex::test::DumpPath;
using korvex::test::DumpsFolder;
using korvex::test::DumpsPresent;
using korvex::test::RecordedDump;
using test::JsonOf;
using test::RunInProcess;
using test::TempFile;

// Arguments passed as `more` replace the default and do not add to it, so a caller giving --mhz
// also drops --no-speed and gets the speed facts. The exit code is checked with EXPECT because
// ASSERT can't be used in a function that returns a value.
Document ReportOf(const std::string& dump_file, std::vector<std::string> more = {"--no-speed"}) {
  std::vector<std::string> args = {"--json", "--cpuid-dump", dump_file};
  args.insert(args.end(), more.begin(), more.end());
  const auto run = RunInProcess(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return JsonOf(run);
}

// The short names a feature word of the report lists present, as the fact
// sheet writes them.
std::string AvailableFeatures(const Document& word) {
  // "-" means the processor lacks the whole word; a word that is there with no feature set gives
  // an empty string, so the two stay distinct.
  if (!word["available"].get<bool>()) return "-";
  std::string names;
  for (const auto& feature : word["features"]) {
    if (!feature["available"].get<bool>()) continue;
    if (!names.empty()) names += " ";
    names += feature["short_name"].get<std::string>();
  }
  return names;
}

// Gives the row's first level 2 cache, or null if the row records no caches, has none of that
// level, or recorded them for a processor other than 0, the one the fact sheet test reads. The
// pointer leads into `row`, so it is good only as long as the row is.
const korvex::test::RecordedCache* Level2Of(const RecordedDump& row) {
  if (!row.caches || row.caches_of_processor != 0) return nullptr;
  for (const auto& cache : *row.caches) {
    if (cache.kind == divir::CacheKind::Level2) return &cache;
  }
  return nullptr;
}

// Processor 0 of every dump against its row in the fact sheet.
TEST(ReportOfDumps, FactSheetOfEveryDump) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  // The order has to match that of row.features, since the loop below uses one index for both.
  constexpr const char* kFeatureWords[] = {"standard", "standard_ecx", "extended", "power_management"};
  for (const RecordedDump& row : korvex::test::RecordedDumps()) {
    SCOPED_TRACE(row.file);
    const Document report = ReportOf(DumpPath(row.file));
    EXPECT_EQ(report["source"], "dump");
    EXPECT_EQ(report["processor_count"]["count"], row.processors);
    EXPECT_EQ(report["processor_count"]["multi_processor"], row.processors > 1);
    // A fact the row leaves out is not compared; this holds for the other optional ones below too.
    if (row.logical_processors) {
      EXPECT_EQ(report["processor_count"]["logical_count"], *row.logical_processors);
    }
    // An ASSERT, because processor 0 is taken from the list next.
    ASSERT_EQ(report["processors"].size(), row.processors);
    const auto& processor = report["processors"][0];
    EXPECT_EQ(processor["vendor"]["vendor_id"], static_cast<unsigned>(row.vendor));
    EXPECT_EQ(processor["vendor"]["vendor_string"], std::string(row.vendor_string));
    EXPECT_EQ(processor["signature"]["family"], row.signature.family);
    EXPECT_EQ(processor["signature"]["model"], row.signature.model);
    EXPECT_EQ(processor["signature"]["stepping"], row.signature.stepping);
    EXPECT_EQ(processor["name"]["text"].get<std::string>(), row.name);
    EXPECT_EQ(processor["name"]["from_lookup"], row.name_from_lookup);
    EXPECT_EQ(processor["cpuid"]["extended"]["highest_leaf"], row.highest_extended_leaf);
    // In a row, 0 as the highest leaf stands for no extended leaves, just as a size of 0 below
    // stands for no level 2 cache.
    EXPECT_EQ(processor["cpuid"]["extended"]["supported"], row.highest_extended_leaf != 0);
    const auto& level2 = processor["cache"]["l2"];
    EXPECT_EQ(level2["size"], row.level2_size);
    EXPECT_EQ(level2["available"], row.level2_size != 0);
    if (const auto* cache = Level2Of(row)) {
      EXPECT_EQ(level2["associativity"], std::string(cache->associativity));
    }
    for (std::size_t w = 0; w < std::size(kFeatureWords); ++w) {
      // Null means the row says nothing of this word. A word the processor lacks is written "-"
      // and is compared.
      if (row.features[w] == nullptr) continue;
      EXPECT_EQ(AvailableFeatures(processor["features"][kFeatureWords[w]]), row.features[w]) << kFeatureWords[w];
    }
    // Unlike a null feature word, a null serial is itself a statement: the report has to say that
    // there is none.
    EXPECT_EQ(processor["serial"]["available"], row.serial != nullptr);
    if (row.serial != nullptr) {
      EXPECT_EQ(processor["serial"]["text"], std::string(row.serial));
    }
    // This asks whether the row states the fact, not whether it is true; a stated false is
    // compared as well.
    if (row.flawed_stepping) {
      EXPECT_EQ(processor["errata"]["flawed_stepping"], *row.flawed_stepping);
    }
  }
}

// At the clock a processor was sold at, the report rates it as its name does.
TEST(ReportOfDumps, FactSheetRatings) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  for (const RecordedDump& row : korvex::test::RecordedDumps()) {
    if (!row.rating) continue;
    SCOPED_TRACE(row.file);
    // The sold clock becomes the replayed counter's rate. The nominal clock has to come out
    // unchanged, and the model rating follows from it.
    const Document report = ReportOf(DumpPath(row.file), {"--mhz", std::to_string(row.rating->mhz)});
    const auto& speed = report["processors"][0]["speed"];
    EXPECT_EQ(speed["measured"], row.rating->mhz);
    EXPECT_EQ(speed["nominal"], row.rating->mhz);
    EXPECT_EQ(speed["model_rating"], std::string(row.rating->rating));
  }
}

// How the report writes what the fact sheet gives as numbers.
TEST(ReportOfDumps, TextsOfSingleFacts) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();

  // The serial's digits keep their leading zeros and have no separators, 24 in all.
  const Document katmai = ReportOf(DumpPath("intel/intel-pentium-iii-katmai.txt"));
  EXPECT_EQ(katmai["processors"][0]["serial"]["digits"], "000000000000D0438EF18AEE");
  EXPECT_EQ(katmai["processors"][0]["cache"]["l2"]["size_text"], "512.0 Kb");

  // Without --no-speed the nominal clock is there to be written: 1800 MHz reads "1.8 Ghz".
  const Document athlon = ReportOf(DumpPath("amd/amd-athlon-xp-2200+.txt"), {"--mhz", "1800"});
  EXPECT_EQ(athlon["processors"][0]["speed"]["nominal_text"], "1.8 Ghz");
  EXPECT_EQ(athlon["processors"][0]["features"]["power_management"]["count"], 6);
}

// Both sides are replays, one of the dump and one of the record made from it, so the documents are
// compared whole with no key taken out.
TEST(ReportOfDumps, TheRecordOfAReplayReadsBackToTheSameReport) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  // These names are ready to open, while a fact sheet row's file has to go through DumpPath first.
  for (const std::string& dump : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(dump);
    const auto record = RunInProcess({"--record", "--cpuid-dump", dump});
    ASSERT_EQ(record.exit_code, 0) << record.err;
    const TempFile recorded(record.out);
    EXPECT_EQ(ReportOf(recorded.path()), ReportOf(dump));
  }
}

// Each label's value starts in the same column as every other's; a line
// that starts there continues a value (which may hold ": " itself).
TEST(ReportOfDumps, TextValuesLineUp) {
  if (!DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << DumpsFolder();
  for (const std::string& dump : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(dump);
    const auto run = RunInProcess({"--cpuid-dump", dump});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    // Zero means no label has been seen yet; the first labelled line sets the column for the rest
    // of this dump's text.
    std::size_t value_column = 0;
    while (std::getline(lines, line)) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      // A line indented to the value column or beyond continues a value, so a ": " in it is no
      // label's.
      if (value_column != 0 && line.find_first_not_of(' ') >= value_column) continue;
      // The search starts after the line's first colon, so later colons in the value don't matter.
      // In "  Method:               not measured" the colon is at 8 and the value at 24.
      const std::size_t column = line.find_first_not_of(' ', colon + 1);
      if (value_column == 0) value_column = column;
      EXPECT_EQ(column, value_column) << line;
    }
    // Without this, a text with no labelled line at all would pass, as the loop would have
    // compared nothing.
    EXPECT_GT(value_column, 0U);
  }
}

}  // namespace
}  // namespace korvex::report
