#include "tools/text_encoding.h"

#include <algorithm>
#include <cstdint>

#include "text/hex.h"
#include "text/utf8.h"

namespace korvex::report {
namespace {

std::string Escaped(std::uint8_t code) {
  std::string escaped = "\\x";
  text::AppendHexByte(escaped, code, text::HexCase::kUpper);
  return escaped;
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  // ASCII, nearly every text of the library, is its own UTF-8.
  const auto ascii = [](char c) { return static_cast<std::uint8_t>(c) < 0x80; };
  if (std::all_of(bytes.begin(), bytes.end(), ascii)) return std::string(bytes);
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      utf8 += c;
    } else {
      text::AppendUtf8(utf8, code);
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
    const text::Utf8Sequence sequence = text::FirstSequence(bytes);
    if (sequence.valid) {
      valid += bytes.substr(0, sequence.length);
    } else {
      flush();
      for (const char byte : bytes.substr(0, sequence.length)) shown += Escaped(static_cast<std::uint8_t>(byte));
    }
    bytes.remove_prefix(sequence.length);
  }
  flush();
  return shown;
}

}  // namespace korvex::report
