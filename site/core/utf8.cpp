/*
 * Reads text that is either UTF-8 or Windows-1252, deciding for the text as a whole, and finds the
 * control characters in the result.
 */
#include "site/core/utf8.h"

#include <array>

namespace korvex::site {
namespace {

// Windows-1252 bytes 0x80..0x9F; zero where the code page defines nothing.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string ToUtf8(std::string_view bytes) {
  if (text::IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t cp = byte;
    // Byte 0x80 becomes U+20AC; 0x81 has a zero entry and stays U+0081, which HasControlCharacter
    // then finds.
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) cp = kHighControls[byte - 0x80];
    text::AppendUtf8(out, cp);
  }
  return out;
}

bool HasControlCharacter(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Whole code points are compared, since UTF-8 continuation bytes may also lie in 0x80..0x9F.
    const char32_t cp = text::NextCodePoint(utf8, i);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  }
  return false;
}

}  // namespace korvex::site
