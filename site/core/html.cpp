#include "site/core/html.h"

#include "text/percent.h"
#include "text/utf8.h"

namespace korvex::site {

std::string UrlEncode(std::string_view bytes) { return text::PercentEncode(bytes); }

std::string Ellipsis(std::string_view utf8, std::size_t max_chars) {
  std::size_t at = 0;
  for (std::size_t chars = 0; chars < max_chars && at < utf8.size(); ++chars) text::NextCodePoint(utf8, at);
  return at < utf8.size() ? std::string(utf8.substr(0, at)) + "\u2026" : std::string(utf8);
}

}  // namespace korvex::site
