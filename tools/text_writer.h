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
  // Each piece appended where it goes, without a line of its own first.
  void Line(std::string_view label, std::string_view value) {
    const std::size_t start = text_.size();
    text_.append(indent_, ' ');
    text_ += label;
    if (!label.empty()) text_ += ':';
    const std::size_t used = text_.size() - start;
    text_.append(std::max(used + 1, kValueColumn) - used, ' ');
    text_ += value;
    text_ += '\n';
  }
  void Heading(std::string_view heading) {
    text_.append(indent_, ' ');
    text_ += heading;
    text_ += '\n';
  }
  void Blank() { text_ += '\n'; }
  void Indent(std::size_t by) { indent_ += by; }
  void Outdent(std::size_t by) { indent_ -= by; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  std::size_t indent_ = 0;
};

}  // namespace korvex::report
