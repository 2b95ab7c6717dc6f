#pragma once
// What a name shown in the table may hold beyond the control characters:
// something a reader can see, and nothing that reorders the text around it.

#include <string_view>

namespace korvex::site {

// True when no character of valid UTF-8 shows anything: blanks, the
// zero-width and other format characters, fillers and variation selectors
// (Unicode's default-ignorable code points), so its comparable form is empty.
// An empty text too.
bool ShowsNothing(std::string_view utf8);

// True when valid UTF-8 holds a bidirectional embedding, override or isolate
// (U+202A..U+202E, U+2066..U+2069), which would turn the text after it,
// or a whole table row, around.
bool HasDirectionControl(std::string_view utf8);

}  // namespace korvex::site
