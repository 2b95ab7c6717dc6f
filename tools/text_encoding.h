#pragma once
// The library's texts are bytes (a brand string may hold NUL or any other
// byte). The report hands them on as Unicode: each byte becomes the character
// with the same number, as ISO-8859-1 reads it.

#include <string>
#include <string_view>

namespace korvex::report {

// UTF-8 for the bytes read as ISO-8859-1; always valid UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// For a terminal: text from Latin1ToUtf8 with every control character (0x00
// to 0x1F, 0x7F and 0x80 to 0x9F) written as \xNN, so that no byte a
// processor or a dump file supplies can move the cursor or change colours.
std::string ShowControls(std::string_view utf8);

// Outside text in a one-line message (a file name, an argument): the same
// escapes as ShowControls, and every byte that is not part of valid UTF-8
// written as \xNN too, so that a name holding a line end or an escape
// sequence can neither split the message nor reach the terminal raw.
std::string ShowInMessage(std::string_view bytes);

}  // namespace korvex::report
