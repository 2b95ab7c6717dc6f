#include "tools/text_encoding.h"

#include <array>
#include <cstdint>

namespace korvex::report {
namespace {

std::string Escaped(unsigned code) {
  static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  return {'\\', 'x', kDigits[(code >> 4) & 0xFU], kDigits[code & 0xFU]};
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0U | (code >> 6));
      utf8 += static_cast<char>(0x80U | (code & 0x3FU));
    }
  }
  return utf8;
}

std::string ShowControls(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(utf8[i]);
    if (code < 0x20 || code == 0x7F) {
      shown += Escaped(code);
    } else if (code == 0xC2 && i + 1 < utf8.size() && static_cast<std::uint8_t>(utf8[i + 1]) < 0xA0) {
      // U+0080 to U+009F, the C1 controls: C2 followed by the code itself.
      shown += Escaped(static_cast<std::uint8_t>(utf8[++i]));
    } else {
      shown += utf8[i];
    }
  }
  return shown;
}

}  // namespace korvex::report
