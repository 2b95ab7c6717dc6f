#pragma once
// The file format of `korvex-site export` and `import`: CSV (RFC 4180,
// UTF-8), a header line, then one submission a row. Every value obeys the
// rules a submission meets on the site, so an imported file can hold nothing
// the site would have refused.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "site/core/csv.h"
#include "site/core/store.h"

namespace korvex::site {

inline constexpr std::string_view kScoreCsvHeader =
    "submitted_at,machine_hash,speed,cpu_name,vendor,speed_published,signature,version";

// A fault in a score file, naming where it is.
class ScoreCsvError : public std::runtime_error {
 public:
  ScoreCsvError(std::size_t line, std::string column, const std::string& reason);
  std::size_t line() const { return line_; }
  const std::string& column() const { return column_; }

 private:
  std::size_t line_;
  std::string column_;
};

// The header line and one row, each with its CR LF.
std::string ScoreCsvHeaderLine();
std::string ScoreCsvRow(const NewScore& score);

// "2026-12-16T12:00:00Z" for seconds since 1970, and back (nullopt when the
// text is not exactly that form of a real date and time).
std::string IsoTime(std::int64_t seconds);
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

// Reads a whole score file held in memory: the header first, then a
// submission per call.
class ScoreCsvReader {
 public:
  // Throws ScoreCsvError when the header line is not exactly kScoreCsvHeader.
  explicit ScoreCsvReader(std::string_view text);
  // Fills `score` from the next row; false at the end. Throws ScoreCsvError
  // at the first fault.
  bool Next(NewScore& score);

 private:
  CsvReader csv_;
};

// Reads every row once and returns how many there are; throws ScoreCsvError
// at the first fault, so nothing need be stored before the whole file is known good.
std::int64_t CheckScoreCsv(std::string_view text);

}  // namespace korvex::site
