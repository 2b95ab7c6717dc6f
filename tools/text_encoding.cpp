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

// The length of the valid UTF-8 sequence at the front of `bytes`; 0 when it
// is not one (a stray continuation byte, an overlong form, a surrogate, a
// code beyond U+10FFFF, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // bounds of the second byte
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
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

std::string ShowInMessage(std::string_view bytes) {
  std::string valid;
  std::string shown;
  const auto flush = [&] {
    shown += ShowControls(valid);
    valid.clear();
  };
  while (!bytes.empty()) {
    const std::size_t length = Utf8SequenceLength(bytes);
    if (length == 0) {
      flush();
      shown += Escaped(static_cast<std::uint8_t>(bytes[0]));
      bytes.remove_prefix(1);
    } else {
      valid += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  flush();
  return shown;
}

}  // namespace korvex::report
