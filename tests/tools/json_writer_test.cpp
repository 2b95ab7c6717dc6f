// The report's two sinks against the document's own dump(2): every kind of
// value and every escape in one table, fed to each sink as the producer
// feeds it, the library's bytes beyond ASCII, and the whole report of every
// recorded dump streamed against its document.

#include "tools/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/tools/report_test_support.h"
#include "tools/document_sink.h"
#include "tools/text_encoding.h"

namespace korvex::report {
namespace {

// `value` into `sink` call by call, as the report's producer writes its facts.
void Feed(const Document& value, FactSink& sink) {
  switch (value.type()) {
    case Document::value_t::object:
      sink.BeginObject();
      for (const auto& [key, member] : value.get_ref<const Document::object_t&>()) Feed(member, sink.Key(key));
      sink.EndObject();
      return;
    case Document::value_t::array:
      sink.BeginArray();
      for (const Document& element : value) Feed(element, sink);
      sink.EndArray();
      return;
    case Document::value_t::string: sink.Utf8(value.get_ref<const std::string&>()); return;
    case Document::value_t::boolean: sink.Bool(value.get<bool>()); return;
    case Document::value_t::number_integer: sink.Signed(value.get<std::int64_t>()); return;
    case Document::value_t::number_unsigned: sink.Unsigned(value.get<std::uint64_t>()); return;
    case Document::value_t::number_float: sink.Double(value.get<double>()); return;
    default: sink.Null(); return;
  }
}

std::string Streamed(const Document& value) {
  std::ostringstream out;
  {
    JsonSink json(out);
    Feed(value, json);
  }
  return out.str();
}

Document Built(const Document& value) {
  DocumentSink document;
  Feed(value, document);
  return document.Take();
}

// `value` as an object's member and as each of `count` elements, as the
// report holds its facts.
Document Surrounded(const Document& value, std::size_t count) {
  Document whole = Document::object({{"head", value}, {"list", Document::array()}});
  for (std::size_t i = 0; i < count; ++i) whole["list"].push_back(value);
  return whole;
}

// Arrays nested `depth` deep around a number.
Document Nested(int depth) {
  Document value = 1;
  for (int i = 0; i < depth; ++i) value = Document::array({std::move(value)});
  return value;
}

TEST(FactSinks, WriteEveryValueAsTheDocumentDoes) {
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
      Document(3500.0),
      Document(1e300),
      Document(1e-7),
      Document(123456789012345678.0),
      Document(std::nan("")),
      Document(std::numeric_limits<double>::infinity()),
      Document("quote \" backslash \\ slash / tab \t line \n return \r feed \f back \b"),
      Document(std::string("\x01\x1f\x7f nul \0 end", 14)),
      Document("caf\xc3\xa9 \xe2\x82\xac"),
      Document::parse(R"({"caf\u00e9": "\u0001", "": ""})"),
      // Indents beyond one piece of blanks.
      Nested(70),
  };
  for (const Document& value : cases) {
    for (const std::size_t count : {0U, 1U, 2U}) {
      SCOPED_TRACE(value.dump() + " in a list of " + std::to_string(count));
      const Document whole = Surrounded(value, count);
      EXPECT_EQ(Streamed(whole), whole.dump(2));
      const Document built = Built(whole);
      EXPECT_EQ(built.dump(2), whole.dump(2));
      // Types too (a whole number stays signed or unsigned); NaN equals nothing.
      if (whole == whole) {
        EXPECT_EQ(built, whole);
      }
    }
  }
  EXPECT_EQ(Streamed(Document::object()), "{}");
}

// Each byte the library supplies is the character with its number: ASCII
// written as it is, the rest as UTF-8, escaped as the document escapes it.
TEST(FactSinks, WriteTheLibrarysBytesAsTheirCharacters) {
  std::string every_byte;
  for (int code = 0; code < 256; ++code) every_byte += static_cast<char>(code);
  const std::string cases[] = {"", "AuthenticAMD", "  AMD Ryzen 7 4700S 8-Core Processor  ", "say \"hi\"\\",
                               std::string("nul \0 esc \x1B end", 15), "Intel\xAE Core\x99 \xE9", every_byte};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(Document(Latin1ToUtf8(bytes)).dump());
    std::ostringstream out;
    {
      JsonSink json(out);
      json.BeginArray();
      json.Latin1(bytes);
      json.EndArray();
    }
    const Document expected = Document::array({Latin1ToUtf8(bytes)});
    EXPECT_EQ(out.str(), expected.dump(2));
    DocumentSink document;
    document.Latin1(bytes);
    EXPECT_EQ(document.Take(), Document(Latin1ToUtf8(bytes)));
  }
}

// The producer's shorthands: an absent value is null, a list an array.
TEST(FactSinks, WriteAbsentValuesAsNullAndListsAsArrays) {
  DocumentSink document;
  document.BeginObject();
  document.Key("none").Value(std::optional<double>());
  document.Key("some").Value(std::optional<std::uint32_t>(7));
  document.Key("list").Value(std::vector<std::string>{"a", "b"});
  document.Key("empty").Value(std::vector<std::uint32_t>());
  document.Key("signed").Value(1);
  document.EndObject();
  EXPECT_EQ(document.Take().dump(), R"({"none":null,"some":7,"list":["a","b"],"empty":[],"signed":1})");
}

// Text that is not UTF-8 is refused as the document refuses it, not written.
TEST(FactSinks, RefuseWhatIsNotUtf8) {
  EXPECT_THROW(Streamed(Document("\xff")), Document::type_error);
  EXPECT_THROW(Streamed(Document::object({{"ok", "a\xc3"}})), Document::type_error);
}

// Every recorded dump's report as the program streams it from a snapshot of
// the replay, against the whole document gathered on the replay itself and
// written by the document: without the clocks, with them (the replay's
// Speed), and for one processor at another counter rate.
TEST(FactSinks, StreamEveryDumpsReportAsItsDocumentReads) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  const struct {
    std::vector<std::string> options;
    FactsRequest request;
    double mhz;
  } runs[] = {
      {{"--no-speed"}, {.from_dump = true, .measure_speed = false, .processor = std::nullopt, .progress = {}}, 1000},
      {{}, {.from_dump = true, .measure_speed = true, .processor = std::nullopt, .progress = {}}, 1000},
      {{"--processor", "0", "--mhz", "2400"}, {.from_dump = true, .measure_speed = true, .processor = 0, .progress = {}},
       2400},
  };
  for (const std::string& dump : korvex::test::AllDumpFiles()) {
    for (const auto& run : runs) {
      std::vector<std::string> args{"--json", "--cpuid-dump", dump};
      args.insert(args.end(), run.options.begin(), run.options.end());
      SCOPED_TRACE(dump + (run.options.empty() ? "" : " " + run.options.front()));
      const auto result = test::RunInProcess(args);
      ASSERT_EQ(result.exit_code, 0) << result.err;
      korvex::test::SimulatedMachineScope machine(dump, run.mhz);
      EXPECT_EQ(result.out, CollectReport(run.request).dump(2) + "\n");
    }
  }
}

}  // namespace
}  // namespace korvex::report
