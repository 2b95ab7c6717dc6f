#pragma once
// Hexadecimal digits: numbers and bytes written as them and read back.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace korvex::text {

// Which letters digits 10 to 15 are written with.
enum class HexCase { kLower, kUpper };

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A digit as the site writes its identifiers: 0-9 and a-f only.
constexpr bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The digit for `value` (0 to 15).
constexpr char HexDigit(unsigned value, HexCase letters) {
  return (letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xFU];
}

// Two digits, the high one first.
void AppendHexByte(std::string& out, std::uint8_t byte, HexCase letters);

// Two digits a byte, in order.
std::string HexOfBytes(std::span<const std::uint8_t> bytes, HexCase letters);

// `digits` as a number: hexadecimal digits of either case and nothing else
// (no "0x", no sign, no blank), leading zeros allowed; nullopt when empty,
// when anything else is there, or when the value does not fit T.
template <std::unsigned_integral T>
std::optional<T> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  T value{};
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// Fills `bytes` from exactly two digits (either case) for each; false, with
// `bytes` unspecified, when `digits` is anything else.
bool ParseHexBytes(std::string_view digits, std::span<std::uint8_t> bytes);

}  // namespace korvex::text
