#pragma once
// Comma-separated values as RFC 4180 writes them: fields holding a comma, a
// quote or a line break are quoted, with quotes doubled; records end in CR LF.
// The reader also takes records that end in a bare LF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::site {

// One record, its line break included.
std::string CsvRecord(const std::vector<std::string_view>& fields);

// Where a record does not follow the format, and why.
struct CsvSyntaxFault {
  std::size_t line = 0;   // from 1: of the faulty character, or where an unclosed quote opened
  std::size_t field = 0;  // from 0, within its record
  std::string reason;
};

// Reads records one after the other from text held in memory.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  // The next record's fields, or nullopt at the end of the text. Throws
  // nothing: a malformed record is reported through `fault` and ends reading.
  std::optional<std::vector<std::string>> Next(std::optional<CsvSyntaxFault>& fault);

  // The line on which the record last returned begins, from 1.
  std::size_t record_line() const { return record_line_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t record_line_ = 0;
};

}  // namespace korvex::site
