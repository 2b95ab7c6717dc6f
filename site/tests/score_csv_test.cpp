// The export file's format: RFC 4180 records, the exact header, and rows whose
// values obey the submission rules; a fault names its line and column.

#include <gtest/gtest.h>

#include <random>

#include "site/core/csv.h"
#include "site/core/score_csv.h"

namespace korvex::site {
namespace {

// Tests the CSV writer and reader, then the score rows built on top of them. Most tests write
// records, read them back and compare; the others feed malformed text and check where the fault is
// reported. Score supplies a valid row in which only the name and hash vary, and ReadAll drains a
// CsvReader up to its end or its first fault. The header is spelled out here so that a change to
// the exported columns shows as a failure.
constexpr const char* kHeader = "submitted_at,machine_hash,speed,cpu_name,vendor,speed_published,signature,version\r\n";
const std::string kHash(64, 'a');

// The fixed values all obey the submission rules, so a test's result depends only on the name and
// hash it passes. The time, 1797422400, is the 2026-12-16T12:00:00Z expected in the written rows.
NewScore Score(std::string name, std::optional<std::string> hash = std::nullopt) {
  return NewScore{std::move(hash), 2395, std::move(name), "GenuineIntel", "2.4 Ghz", "x86 Family 6 Model 7 Stepping 3",
                  "2.7", 1797422400};
}

// Next gives nothing both at the end of the text and at a fault; only `fault` tells the two apart.
// Records read before a fault are still returned.
std::vector<std::vector<std::string>> ReadAll(std::string_view text, std::optional<CsvSyntaxFault>& fault) {
  CsvReader reader(text);
  std::vector<std::vector<std::string>> records;
  while (auto r = reader.Next(fault)) records.push_back(*r);
  return records;
}

TEST(CsvTest, AwkwardFieldsSurviveARoundTrip) {
  const std::vector<std::string> fields{"plain", "", "a,b", "say \"hi\"", "\"", "two\r\nlines", "lf\nonly",
                                        "Ünïcödé ™", " padded "};
  // The views point into `fields`, which must stay unchanged while they are in use.
  const std::vector<std::string_view> views(fields.begin(), fields.end());
  // The record is written twice so that a misjudged end of the first would spoil the second.
  const std::string text = CsvRecord(views) + CsvRecord(views);
  // A space alone needs no quotes; a comma or a quote does, and an inner quote is doubled.
  EXPECT_TRUE(CsvRecord({"a", "b c"}) == "a,b c\r\n");
  EXPECT_TRUE(CsvRecord({"say \"hi\"", "x,y"}) == "\"say \"\"hi\"\"\",\"x,y\"\r\n");

  std::optional<CsvSyntaxFault> fault;
  const auto records = ReadAll(text, fault);
  EXPECT_FALSE(fault);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], fields);
  EXPECT_EQ(records[1], fields);
}

TEST(CsvTest, AnyFieldsMadeOfTheFormatsSpecialCharactersComeBackAsWritten) {
  // Pairs such as "\r\n" and "\"\"" are pieces of their own, so they turn up far more often than
  // by chance from single characters.
  static constexpr std::string_view kAlphabet[] = {",", "\"", "\r", "\n", "\r\n", "a", " ", "é", "\"\""};
  std::mt19937 random(20261216);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::vector<std::string>> records(1 + random() % 3);
    std::string text;
    for (auto& record : records) {
      record.resize(1 + random() % 4);
      // Each field gets 0 to 5 pieces. A record may thus be one empty field, which must come back
      // as a record and not be lost as a blank line.
      for (auto& field : record)
        for (auto n = random() % 6; n > 0; --n) field += kAlphabet[random() % std::size(kAlphabet)];
      text += CsvRecord(std::vector<std::string_view>(record.begin(), record.end()));
    }
    std::optional<CsvSyntaxFault> fault;
    ASSERT_EQ(ReadAll(text, fault), records) << text;
    ASSERT_FALSE(fault) << text;
  }
}

TEST(CsvTest, LineEndingsAndFaultsAreReadAsTheFormatSays) {
  struct Case {
    std::string text;
    std::vector<std::vector<std::string>> records;
    std::optional<std::size_t> fault_line;  // when the text is malformed
    std::size_t fault_field = 0;
  };
  // Malformed texts also list the records that precede the fault. A quote left open is reported on
  // the line where it opens, not where the text ends, and a bare "\r" outside quotes is a fault.
  const std::vector<Case> cases{
      {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, std::nullopt},
      {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, std::nullopt},  // the last line break may be absent
      {"a,\r\n,\r\n", {{"a", ""}, {"", ""}}, std::nullopt},
      {"\"x\ny\",z\nw,v\n", {{"x\ny", "z"}, {"w", "v"}}, std::nullopt},
      {"a,b\n\"open\n", {{"a", "b"}}, 2, 0},
      {"a,\"q\"x\n", {}, 1, 1},
      {"a,b\nc,d\"e\n", {{"a", "b"}}, 2, 1},
      {"a\rb\n", {}, 1, 0},
  };
  for (const auto& c : cases) {
    std::optional<CsvSyntaxFault> fault;
    EXPECT_EQ(ReadAll(c.text, fault), c.records) << c.text;
    // An ASSERT, since the lines below dereference the expected line and must not run when only
    // one side has a fault.
    ASSERT_EQ(fault.has_value(), c.fault_line.has_value()) << c.text;
    if (fault) {
      EXPECT_EQ(fault->line, *c.fault_line) << c.text;
      EXPECT_EQ(fault->field, c.fault_field) << c.text;
    }
  }
}

TEST(ScoreCsvTest, ScoresWithAwkwardNamesSurviveARoundTrip) {
  const std::vector<NewScore> scores{
      Score("Intel(R) Pentium(R) III", kHash),
      Score("AMD \"Athlon\", the fast one"),
      Score("Ünïcödé Prozessor™ Straße, 中文"),
      Score("=cmd|' /C calc'!A0"),
  };
  std::string text = ScoreCsvHeaderLine();
  EXPECT_EQ(text, kHeader);
  for (const auto& s : scores) text += ScoreCsvRow(s);
  EXPECT_EQ(ScoreCsvRow(scores[0]), "2026-12-16T12:00:00Z," + kHash +
                                        ",2395,Intel(R) Pentium(R) III,GenuineIntel,2.4 Ghz,"
                                        "x86 Family 6 Model 7 Stepping 3,2.7\r\n");

  // The count is of scores, without the header line.
  EXPECT_EQ(CheckScoreCsv(text), 4);
  ScoreCsvReader reader(text);
  for (const auto& expected : scores) {
    NewScore read;
    ASSERT_TRUE(reader.Next(read));
    EXPECT_EQ(read.machine_hash, expected.machine_hash);
    EXPECT_EQ(read.speed, expected.speed);
    EXPECT_EQ(read.cpu_name, expected.cpu_name);
    EXPECT_EQ(read.vendor, expected.vendor);
    EXPECT_EQ(read.speed_published, expected.speed_published);
    EXPECT_EQ(read.signature, expected.signature);
    EXPECT_EQ(read.version, expected.version);
    EXPECT_EQ(read.submitted_at, expected.submitted_at);
  }
  NewScore none;
  EXPECT_FALSE(reader.Next(none));
}

// Names come back as they were sent, invisible characters and all: the
// store compares them as it compares a submission's.
TEST(ScoreCsvTest, ImportedNamesAreKeptAsSent) {
  // The literal is split before "Core" because a hexadecimal escape takes every hex digit that
  // follows, and C is one.
  const std::string text = std::string(kHeader) + "2026-12-16T12:00:00Z,,2395,Intel(R)\xC2\xA0" "Core\xE2\x84\xA2 i7\xE2\x80\x8B,"
                           "\xEF\xBC\xA9ntel,2.4 Ghz,x86 Family 6 Model 7 Stepping 3,2.7\r\n";
  ScoreCsvReader reader(text);
  NewScore read;
  ASSERT_TRUE(reader.Next(read));
  EXPECT_EQ(read.cpu_name, "Intel(R)\xC2\xA0" "Core\xE2\x84\xA2 i7\xE2\x80\x8B");
  EXPECT_EQ(read.vendor, "\xEF\xBC\xA9ntel");
}

TEST(ScoreCsvTest, TimesAreUtcInOneExactForm) {
  // These include the epoch itself, the leap day of 2000 (a century year divisible by 400) and the
  // last second of a year.
  const std::vector<std::pair<std::int64_t, std::string>> times{
      {0, "1970-01-01T00:00:00Z"}, {951782400, "2000-02-29T00:00:00Z"}, {1797422400, "2026-12-16T12:00:00Z"},
      {4102444799, "2099-12-31T23:59:59Z"}};
  for (const auto& [seconds, text] : times) {
    EXPECT_EQ(IsoTime(seconds), text);
    EXPECT_EQ(ParseIsoTime(text), seconds) << text;
  }
  // An offset of +00:00 is refused although it means the same moment, as are 24:00:00 and 29
  // February of a common year.
  for (const char* wrong : {"2026-12-16 12:00:00Z", "2026-12-16T12:00:00", "2026-12-16T12:00:00+00:00",
                            "2026-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-16T24:00:00Z",
                            "2026-12-16T12:60:00Z", "2026-12-00T12:00:00Z", "26-12-16T12:00:00Z"})
    EXPECT_FALSE(ParseIsoTime(wrong)) << wrong;
}

TEST(ScoreCsvTest, TheFirstWrongValueIsNamedByLineAndColumn) {
  const std::string good = "2026-12-16T12:00:00Z,,2395,Pentium III,GenuineIntel,2.4 Ghz,x86 Family 6 Model 7 Stepping 3,2.7\r\n";
  // Rewrites one column, counted from 0 in header order. Going through CsvRecord quotes the value
  // where needed, so the fault lies in the value and not in the CSV: "two\nlines" arrives as a
  // proper quoted field.
  auto with = [&good](std::size_t column, const std::string& value) {
    std::optional<CsvSyntaxFault> ignored;
    auto fields = CsvReader(good).Next(ignored).value();
    fields[column] = value;
    return CsvRecord(std::vector<std::string_view>(fields.begin(), fields.end()));
  };
  struct Case {
    std::string rows;  // after the header and one good row
    std::size_t line;
    // Empty where the fault concerns the whole row; the column is then not compared.
    std::string column;
  };
  const std::vector<Case> cases{
      {with(0, "2026-12-16"), 3, "submitted_at"},
      {with(1, std::string(64, 'A')), 3, "machine_hash"},
      {with(1, "001B213C4D5E"), 3, "machine_hash"},
      {with(2, "0"), 3, "speed"},
      {with(2, "100001"), 3, "speed"},
      {with(2, "12.5"), 3, "speed"},
      {with(3, ""), 3, "cpu_name"},
      {with(3, std::string(65, 'x')), 3, "cpu_name"},
      {with(3, "two\nlines"), 3, "cpu_name"},  // well-formed CSV, but a name holds no line break
      {with(3, "\xFF\xFE"), 3, "cpu_name"},
      {with(4, " Intel"), 3, "vendor"},
      {with(5, "fast"), 3, "speed_published"},
      {with(6, "Family 6"), 3, "signature"},
      {with(7, "2.7.1"), 3, "version"},
      {with(2, "x") + good, 3, "speed"},                // the first of several
      {good + with(7, "v"), 4, "version"},
      {"a,b\r\n", 3, ""},                                // too few fields
      {good.substr(0, good.size() - 2) + ",extra\r\n", 3, ""},
      {"2026-12-16T12:00:00Z,,\"23\"95,x\r\n", 3, "speed"},  // malformed quoting
      {good + "2026-12-16T12:00:00Z,,1,\"never closed\r\n" + good, 4, "cpu_name"},
  };
  for (const auto& c : cases) {
    const std::string text = kHeader + good + c.rows;
    try {
      CheckScoreCsv(text);
      ADD_FAILURE() << "accepted: " << c.rows;
    } catch (const ScoreCsvError& e) {
      EXPECT_EQ(e.line(), c.line) << c.rows << " -> " << e.what();
      if (!c.column.empty()) {
        EXPECT_EQ(e.column(), c.column) << c.rows << " -> " << e.what();
      }
      // The message must carry the line number as well, not only the exception's field.
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos) << e.what();
    }
  }
}

TEST(ScoreCsvTest, TheHeaderMustBeExactlyTheColumnsInOrder) {
  // Tried are an empty file, missing columns, two columns swapped and a capital letter: names are
  // compared with case, and position counts.
  for (const std::string header :
       {"", "submitted_at,machine_hash,speed\r\n", "machine_hash,submitted_at,speed,cpu_name,vendor,speed_published,signature,version\r\n",
        "Submitted_at,machine_hash,speed,cpu_name,vendor,speed_published,signature,version\r\n"}) {
    try {
      CheckScoreCsv(header);
      ADD_FAILURE() << "accepted header " << header;
    } catch (const ScoreCsvError& e) {
      EXPECT_EQ(e.line(), 1u);
    }
  }
  // A header with no rows is a valid file of zero scores.
  EXPECT_EQ(CheckScoreCsv(kHeader), 0);
  EXPECT_EQ(CheckScoreCsv(std::string("\xEF\xBB\xBF") + kHeader), 0);  // a spreadsheet's byte-order mark
}

}  // namespace
}  // namespace korvex::site
