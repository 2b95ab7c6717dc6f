#include "site/web/markup.h"

namespace korvex::site {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

Markup Splice(std::string_view pattern, const std::string* pieces, std::size_t count) {
  std::string html;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (next < count && pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      html += pieces[next++];
      ++i;
    } else {
      html += pattern[i];
    }
  }
  return Markup(std::move(html));
}

}  // namespace korvex::site
