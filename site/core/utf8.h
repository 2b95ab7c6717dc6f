#pragma once
// UTF-8 as the site reads it: texts that are either UTF-8 or the Korvex
// program's Windows-1252 bytes. Reading and counting UTF-8 is the text
// library's (text/utf8.h).

#include <string>
#include <string_view>

#include "text/utf8.h"

namespace korvex::site {

// Names are bounded in characters as the text library counts them.
using text::Utf8Length;

// The bytes unchanged when they are valid UTF-8; otherwise every byte read as
// a Windows-1252 character (the bytes it leaves undefined become the C1
// control characters of the same number).
std::string ToUtf8(std::string_view bytes);

// True when the text holds a C0 or C1 control character or DEL.
bool HasControlCharacter(std::string_view utf8);

}  // namespace korvex::site
