/*
 * Writes scores as CSV rows and reads them back, turning times into seconds since 1970 and back by
 * calendar arithmetic of its own. A reader takes the header in its constructor, and each later
 * call to Next parses one record, checks its field count and every value, and only then fills the
 * score. Most columns are judged by ValueFault, the same function that judges a submitted query.
 * Faults leave as ScoreCsvError with the line and, where one is known, the column.
 */
#include "site/core/score_csv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "site/core/submission.h"
#include "text/hex.h"
#include "text/utf8.h"

namespace korvex::site {
namespace {

// The order here is shared by kScoreCsvHeader, kSubmissionKeys, ScoreCsvRow and the field numbers
// in ScoreCsvReader::Next; a new or moved column must change in all of them.
constexpr std::size_t kColumns = 8;
constexpr std::array<std::string_view, kColumns> kColumnNames = {
    "submitted_at", "machine_hash", "speed", "cpu_name", "vendor", "speed_published", "signature", "version"};

// The submission key whose rule each column obeys; empty where the file has
// its own form.
constexpr std::array<std::string_view, kColumns> kSubmissionKeys = {"",       "",         "speed",    "cpudesc",
                                                                    "vendor", "speedpub", "family", "ver"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsMachineHash(std::string_view v) {
  return v.empty() || (v.size() == 64 && std::all_of(v.begin(), v.end(), text::IsLowerHexDigit));
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the year before, which puts the leap day last in the
  // shifted year. For 1970-01-01 this gives year 1969, era 4, year 369 of the era and day 306, and
  // the sum below comes to 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March hold 153 days, so this yields the days before each month: 0 for March,
  // 31 for April, 306 for January.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
  static constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month must be 1 to 12, since it indexes the table; ParseIsoTime tests that first.
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Why a column's value (valid UTF-8) is wrong, or nullopt.
std::optional<std::string> ColumnFault(std::size_t column, std::string_view value) {
  // Columns 0 and 1 have no submission key, so their own forms are tested here and the last line
  // lets them pass.
  if (column == 0 && !ParseIsoTime(value)) return "must be a UTC time such as 2026-12-16T12:00:00Z";
  if (column == 1 && !IsMachineHash(value)) return "must be 64 lower-case hexadecimal digits or nothing";
  if (!kSubmissionKeys[column].empty()) return ValueFault(kSubmissionKeys[column], value);
  return std::nullopt;
}

}  // namespace

ScoreCsvError::ScoreCsvError(std::size_t line, std::string column, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + (column.empty() ? "" : ", column " + column) + ": " + reason),
      line_(line),
      column_(std::move(column)) {}

std::string IsoTime(std::int64_t seconds) {
  // Rounds down for times before 1970 too: -1 gives day -1, leaving 86399 seconds, which is
  // 23:59:59.
  const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const std::int64_t rest = seconds - days * 86400;
  // The inverse of DaysFromCivil.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. For 1970-01-01 doe is 135080, and (135080 - 92
  // + 3 - 0) / 365 gives 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(y), m, d,
                static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                static_cast<long long>(rest % 60));
  return text;
}

std::optional<std::int64_t> ParseIsoTime(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SSZ
  static constexpr std::string_view kForm = "0000-00-00T00:00:00Z";
  if (text.size() != kForm.size()) return std::nullopt;
  // A 0 in the form stands for any digit, and every other character must match itself. After this
  // loop number() can subtract '0' without meeting anything but digits.
  for (std::size_t i = 0; i < kForm.size(); ++i)
    if (kForm[i] == '0' ? !IsDigit(text[i]) : text[i] != kForm[i]) return std::nullopt;
  auto number = [text](std::size_t at, std::size_t digits) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
  };
  const std::int64_t year = number(0, 4);
  const unsigned month = number(5, 2), day = number(8, 2), hour = number(11, 2), minute = number(14, 2),
                 second = number(17, 2);
  // The month is tested before DaysInMonth is called with it. A leap second, written as 60, is
  // refused.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::string ScoreCsvHeaderLine() { return std::string(kScoreCsvHeader) + "\r\n"; }

std::string ScoreCsvRow(const NewScore& s) {
  const std::string at = IsoTime(s.submitted_at);
  const std::string speed = std::to_string(s.speed);
  // A missing machine hash is written as an empty field, which ScoreCsvReader::Next turns back
  // into nullopt.
  return CsvRecord({at, s.machine_hash.value_or(""), speed, s.cpu_name, s.vendor, s.speed_published, s.signature,
                    s.version});
}

// Skips a UTF-8 byte order mark, which would otherwise become part of the first column's name.
ScoreCsvReader::ScoreCsvReader(std::string_view text) : csv_(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text) {
  std::optional<CsvSyntaxFault> fault;
  const auto header = csv_.Next(fault);
  if (fault) throw ScoreCsvError(fault->line, "", "the header line must be exactly " + std::string(kScoreCsvHeader));
  std::vector<std::string> expected(kColumnNames.begin(), kColumnNames.end());
  if (!header || *header != expected)
    throw ScoreCsvError(1, "", "the header line must be exactly " + std::string(kScoreCsvHeader));
}

bool ScoreCsvReader::Next(NewScore& score) {
  std::optional<CsvSyntaxFault> fault;
  auto fields = csv_.Next(fault);
  if (fault) {
    // The faulty field may lie beyond the eighth column, where there is no name to give.
    const std::string column = fault->field < kColumns ? std::string(kColumnNames[fault->field]) : "";
    throw ScoreCsvError(fault->line, column, fault->reason);
  }
  if (!fields) return false;
  const std::size_t line = csv_.record_line();
  if (fields->size() != kColumns)
    throw ScoreCsvError(line, "", "a row has " + std::to_string(kColumns) + " fields, this one " +
                                      std::to_string(fields->size()));
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::string& value = (*fields)[c];
    const std::string column(kColumnNames[c]);
    // Must come before ColumnFault, which expects valid UTF-8.
    if (!text::IsValidUtf8(value)) throw ScoreCsvError(line, column, "is not valid UTF-8");
    if (auto why = ColumnFault(c, value)) throw ScoreCsvError(line, column, *why);
  }
  // Nothing is written to the score until all eight values have passed, so a throw leaves the
  // caller's score as it was.
  score.submitted_at = ParseIsoTime((*fields)[0]).value();  // checked above
  score.machine_hash = (*fields)[1].empty() ? std::nullopt : std::optional<std::string>((*fields)[1]);
  // The speed rule admits at most six digits and no value above 100000, so std::stoi cannot fail
  // here.
  score.speed = std::stoi((*fields)[2]);
  score.cpu_name = std::move((*fields)[3]);  // as sent; the store groups them
  score.vendor = std::move((*fields)[4]);
  score.speed_published = std::move((*fields)[5]);
  score.signature = std::move((*fields)[6]);
  score.version = std::move((*fields)[7]);
  return true;
}

std::int64_t CheckScoreCsv(std::string_view text) {
  ScoreCsvReader reader(text);
  NewScore score;
  std::int64_t rows = 0;
  while (reader.Next(score)) ++rows;
  return rows;
}

}  // namespace korvex::site
