/*
 * Writes bytes as two hexadecimal digits each and reads such text back, keeping their order; the
 * case of the letters matters only when writing.
 */
#include "text/hex.h"

namespace korvex::text {

void AppendHexByte(std::string& out, std::uint8_t byte, HexCase letters) {
  out += HexDigit(unsigned{byte} >> 4U, letters);
  // HexDigit keeps only the low four bits, so 0xA7 passed whole gives 7.
  out += HexDigit(byte, letters);
}

std::string HexOfBytes(std::span<const std::uint8_t> bytes, HexCase letters) {
  std::string digits;
  digits.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) AppendHexByte(digits, byte, letters);
  return digits;
}

bool ParseHexBytes(std::string_view digits, std::span<std::uint8_t> bytes) {
  // Also keeps every substr below in range.
  if (digits.size() != 2 * bytes.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = ParseHex<std::uint8_t>(digits.substr(2 * i, 2));
    if (!byte) return false;
    bytes[i] = *byte;
  }
  return true;
}

}  // namespace korvex::text
