/*
 * Escapes bytes as %XX and undoes it, a byte at a time, with the digit routines of text/hex.h. A
 * decoded byte is not looked at again, so "%2541" gives "%41".
 */
#include "text/percent.h"

#include "text/hex.h"

namespace korvex::text {

std::string PercentEncode(std::string_view bytes) {
  std::string encoded;
  encoded.reserve(bytes.size());
  for (const char c : bytes) {
    if (IsUnreserved(c)) {
      encoded += c;
    } else {
      encoded += '%';
      AppendHexByte(encoded, static_cast<std::uint8_t>(c), HexCase::kUpper);
    }
  }
  return encoded;
}

std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // substr stops at the end of the text, so "%4" yields one digit, which ParseHex by itself
      // would accept.
      const std::string_view digits = text.substr(i + 1, 2);
      const auto byte = digits.size() == 2 ? ParseHex<std::uint8_t>(digits) : std::nullopt;
      if (!byte) return std::nullopt;
      decoded += static_cast<char>(*byte);
      i += 2;
    } else {
      decoded += text[i] == '+' && plus == PlusSign::kBlank ? ' ' : text[i];
    }
  }
  return decoded;
}

}  // namespace korvex::text
