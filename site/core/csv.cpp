/*
 * Writes one CSV record from its fields and reads records back from text, checking the syntax as
 * it goes. Each call of CsvReader::Next continues at `at_` and counts line breaks in `line_`, also
 * those inside quotes. A fault moves `at_` to the end, so later calls find no more records.
 */
#include "site/core/csv.h"

namespace korvex::site {

std::string CsvRecord(const std::vector<std::string_view>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string_view field = fields[i];
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
      out += field;
      continue;
    }
    out += '"';
    for (const char c : field) {
      // A quote goes out twice: a"b becomes "a""b".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
  return out;
}

std::optional<std::vector<std::string>> CsvReader::Next(std::optional<CsvSyntaxFault>& fault) {
  if (at_ >= text_.size()) return std::nullopt;
  record_line_ = line_;
  // One field from the start: a blank line is a record with a single empty field.
  std::vector<std::string> fields(1);
  auto fail = [&](std::string reason, std::size_t line) {
    // The faulty field is the last one begun, hence size() - 1.
    fault = CsvSyntaxFault{line, fields.size() - 1, std::move(reason)};
    at_ = text_.size();
    return std::nullopt;
  };
  // Ends the record at a line break (CR LF or LF) at `at_`, if one is there.
  auto end_of_record = [&] {
    // Needs `at_` inside the text, which the call below checks first.
    if (text_.substr(at_).starts_with("\r\n")) {
      at_ += 2;
    } else if (text_[at_] == '\n') {
      ++at_;
    } else {
      return false;
    }
    ++line_;
    return true;
  };

  while (true) {
    std::string& field = fields.back();
    if (at_ < text_.size() && text_[at_] == '"') {
      ++at_;
      const std::size_t opened = line_;
      while (true) {
        if (at_ >= text_.size()) return fail("a quoted field is not closed", opened);
        const char c = text_[at_++];
        if (c == '"') {
          if (at_ < text_.size() && text_[at_] == '"') {
            field += '"';
            ++at_;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        field += c;
      }
      if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && !text_.substr(at_).starts_with("\r\n"))
        return fail("a closing quote is followed by more than a comma or a line break", line_);
    } else {
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '"')
        field += text_[at_++];
      if (at_ < text_.size() && text_[at_] == '"') return fail("a quote inside a field that does not start with one", line_);
      if (at_ < text_.size() && text_[at_] == '\r' && !text_.substr(at_).starts_with("\r\n"))
        return fail("a carriage return outside quotes that does not end the line", line_);
    }
    // The last record may lack its line break. A comma at the very end still opens a field: "a,"
    // gives "a" and an empty one.
    if (at_ >= text_.size() || end_of_record()) return fields;
    ++at_;  // the comma
    fields.emplace_back();
  }
}

}  // namespace korvex::site
