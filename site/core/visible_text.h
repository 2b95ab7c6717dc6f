#pragma once
// What a name shown in the table may hold beyond the control characters:
// nothing that reorders the text around it. (Whether it shows anything is
// whether its comparable form, site/core/comparable_name.h, is empty.)

#include <string_view>

namespace korvex::site {

// True when valid UTF-8 holds a bidirectional embedding, override or isolate
// (U+202A..U+202E, U+2066..U+2069), which would turn the text after it,
// or a whole table row, around.
bool HasDirectionControl(std::string_view utf8);

}  // namespace korvex::site
