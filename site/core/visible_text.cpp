/*
 * Looks for the first code point in either direction range; the marks U+200E and U+200F lie
 * outside and pass.
 */
#include "site/core/visible_text.h"

#include "text/utf8.h"

namespace korvex::site {

bool HasDirectionControl(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = text::NextCodePoint(utf8, i);
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return true;
  }
  return false;
}

}  // namespace korvex::site
