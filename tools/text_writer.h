#pragma once
// The layout of the report for people: one label a line, the values in one
// column, nested sections indented.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvex::report {

// Labels end before this column; every value starts in it.
inline constexpr std::size_t kValueColumn = 24;
// Lists wrap before this column.
inline constexpr std::size_t kLineWidth = 100;

class Writer {
 public:
  void Line(std::string_view label, const std::string& value) {
    std::string line(indent_, ' ');
    line += label;
    if (!label.empty()) line += ':';
    line.resize(std::max(line.size() + 1, kValueColumn), ' ');
    text_ += line + value + '\n';
  }
  void Heading(const std::string& heading) { text_ += std::string(indent_, ' ') + heading + '\n'; }
  void Blank() { text_ += '\n'; }
  void Indent(std::size_t by) { indent_ += by; }
  void Outdent(std::size_t by) { indent_ -= by; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  std::size_t indent_ = 0;
};

}  // namespace korvex::report
