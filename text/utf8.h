#pragma once
// UTF-8 as RFC 3629 defines it: a code point in one to four bytes, never an
// overlong form, a surrogate (U+D800 to U+DFFF) or a value beyond U+10FFFF.
//
// Bytes that break those rules are never handed on as they are. Validation
// refuses them; decoding reads each maximal ill-formed subpart (the longest
// start of a well-formed sequence, or else one byte) as one U+FFFD, the
// practice the Unicode Standard recommends (chapter 3, "U+FFFD Substitution
// of Maximal Subparts") and WHATWG's decoder follows. So a stray byte costs
// one character and the text after it reads as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvex::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// A Unicode scalar value: a code point that is not a surrogate.
constexpr bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Appends `code_point` in UTF-8; what is no scalar value is written as
// U+FFFD, so the text stays valid whatever it is given.
void AppendUtf8(std::string& out, char32_t code_point);

// The first character of `bytes` (not empty): its code point and the bytes
// it takes, or U+FFFD, the length of the ill-formed subpart and valid false.
struct Utf8Sequence {
  char32_t code_point;
  std::size_t length;
  bool valid;
};
Utf8Sequence FirstSequence(std::string_view bytes);

// Decodes the character at `at` (before the end) and moves `at` past it.
char32_t NextCodePoint(std::string_view bytes, std::size_t& at);

bool IsValidUtf8(std::string_view bytes);

// The characters NextCodePoint reads (code points, in valid UTF-8).
std::size_t Utf8Length(std::string_view bytes);

}  // namespace korvex::text
