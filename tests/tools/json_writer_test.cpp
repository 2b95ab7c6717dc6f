// The report's JSON writer against the document's own dump(2): every kind of
// value and every escape in one table, the array written an element at a
// time, and the whole report of every recorded dump.

#include "tools/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"
#include "tests/tools/report_test_support.h"

namespace korvex::report {
namespace {

// `value` as the head's one member and as each of `count` elements.
std::string Written(const Document& value, std::size_t count = 2) {
  std::ostringstream out;
  WriteJsonEndingInArray(Document::object({{"head", value}}), "list", count,
                         [&value](std::size_t) { return value; }, out);
  return out.str();
}

std::string Dumped(const Document& value, std::size_t count = 2) {
  Document whole = Document::object({{"head", value}, {"list", Document::array()}});
  for (std::size_t i = 0; i < count; ++i) whole["list"].push_back(value);
  return whole.dump(2);
}

TEST(JsonWriter, WritesEveryValueAsTheDocumentDoes) {
  const Document cases[] = {
      Document::parse(R"({"a": 1, "b": [], "c": {}, "d": [{}, [[]], null], "e": {"f": {"g": [true, false]}}})"),
      Document::array(),
      Document::object(),
      Document(nullptr),
      Document(std::numeric_limits<std::int64_t>::min()),
      Document(std::numeric_limits<std::uint64_t>::max()),
      Document(0),
      Document(-0.0),
      Document(0.1),
      Document(2596.12),
      Document(1e300),
      Document(1e-7),
      Document(123456789012345678.0),
      Document(std::nan("")),
      Document(std::numeric_limits<double>::infinity()),
      Document("quote \" backslash \\ slash / tab \t line \n return \r feed \f back \b"),
      Document(std::string("\x01\x1f\x7f nul \0 end", 14)),
      Document("caf\xc3\xa9 \xe2\x82\xac"),
      Document::parse(R"({"caf\u00e9": "\u0001", "": ""})"),
  };
  for (const Document& value : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(Written(value), Dumped(value));
  }
}

// The array when it has no element or one, and a head with no member.
TEST(JsonWriter, WritesShortArraysAndAnEmptyHead) {
  for (const std::size_t count : {0U, 1U}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(Written(Document::parse(R"({"a": [1, {}]})"), count), Dumped(Document::parse(R"({"a": [1, {}]})"), count));
  }
  std::ostringstream out;
  WriteJsonEndingInArray(Document::object(), "list", 1, [](std::size_t) { return Document(7); }, out);
  EXPECT_EQ(out.str(), Document::parse(R"({"list": [7]})").dump(2));
}

// Text that is not UTF-8 is refused as the document refuses it, not written.
TEST(JsonWriter, RefusesWhatIsNotUtf8) {
  EXPECT_THROW(Written(Document("\xff")), Document::type_error);
  EXPECT_THROW(Written(Document::object({{"ok", "a\xc3"}})), Document::type_error);
}

// Every recorded dump's report as the program writes it, a processor at a
// time from a snapshot of the replay, against the whole document gathered
// on the replay itself and written by the document.
TEST(JsonWriter, WritesEveryDumpsReportAsTheWholeDocumentReads) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const std::string& dump : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(dump);
    const auto run = test::RunInProcess({"--json", "--no-speed", "--cpuid-dump", dump});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    korvex::test::SimulatedMachineScope machine(dump);
    FactsRequest request;
    request.from_dump = true;
    request.measure_speed = false;
    EXPECT_EQ(run.out, CollectReport(request).dump(2) + "\n");
  }
}

}  // namespace
}  // namespace korvex::report
