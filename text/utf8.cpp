#include "text/utf8.h"

#include <cstdint>

namespace korvex::text {
namespace {

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// The bytes a sequence takes after its lead, and the bounds of the second
// byte that rule out overlong forms, surrogates and values past U+10FFFF
// (RFC 3629, section 4); zero extra bytes for a byte that cannot lead.
struct Lead {
  std::size_t extra;
  std::uint8_t low;
  std::uint8_t high;
};

Lead LeadOf(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code_point) {
  const auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
  const char32_t c = IsScalarValue(code_point) ? code_point : kReplacementCharacter;
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

Utf8Sequence FirstSequence(std::string_view bytes) {
  const std::uint8_t lead = Byte(bytes[0]);
  if (lead < 0x80) return {lead, 1, true};
  const Lead rule = LeadOf(lead);
  if (rule.extra == 0) return {kReplacementCharacter, 1, false};
  char32_t code_point = lead & (0x3FU >> rule.extra);
  for (std::size_t i = 1; i <= rule.extra; ++i) {
    const bool fits = i < bytes.size() && Byte(bytes[i]) >= (i == 1 ? rule.low : 0x80) &&
                      Byte(bytes[i]) <= (i == 1 ? rule.high : 0xBF);
    if (!fits) return {kReplacementCharacter, i, false};  // the lead and the bytes that fitted
    code_point = (code_point << 6) | (Byte(bytes[i]) & 0x3FU);
  }
  return {code_point, rule.extra + 1, true};
}

// ASCII, most of any text the programs read, is taken on the spot, not
// through FirstSequence.
char32_t NextCodePoint(std::string_view bytes, std::size_t& at) {
  if (Byte(bytes[at]) < 0x80) return Byte(bytes[at++]);
  const Utf8Sequence sequence = FirstSequence(bytes.substr(at));
  at += sequence.length;
  return sequence.code_point;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (Byte(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Sequence sequence = FirstSequence(bytes.substr(at));
    if (!sequence.valid) return false;
    at += sequence.length;
  }
  return true;
}

std::size_t Utf8Length(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < bytes.size(); ++count) NextCodePoint(bytes, at);
  return count;
}

}  // namespace korvex::text
