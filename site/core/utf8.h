#pragma once
// UTF-8 as the site reads it: texts that are either UTF-8 or the Korvex
// program's Windows-1252 bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvex::site {

// The bytes unchanged when they are valid UTF-8; otherwise every byte read as
// a Windows-1252 character (the bytes it leaves undefined become the C1
// control characters of the same number).
std::string ToUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// Number of characters (code points) in valid UTF-8.
std::size_t Utf8Length(std::string_view utf8);

// Decodes one code point at `i` of valid UTF-8 and moves `i` past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

// True when the text holds a C0 or C1 control character or DEL.
bool HasControlCharacter(std::string_view utf8);

}  // namespace korvex::site
