#pragma once
// Processor and vendor names as people read them. Two names that look the
// same must be one processor, so every name is brought to one form before it
// is grouped: Unicode NFKC, invisible and format characters removed, every
// kind of blank one space, no blank at either end. What no such form can
// repair (letters of two scripts in one word, tag characters, marks piled on
// a letter) is refused.

#include <optional>
#include <string>
#include <string_view>

namespace korvex::site {

// The form a name is grouped, stored and searched by; empty when it shows
// nothing. `utf8` must be valid UTF-8.
std::string ComparableName(std::string_view utf8);

// Why a name cannot be told apart from a look-alike, as an answer page says
// it; nullopt when it can. `utf8` must be valid UTF-8.
std::optional<std::string> LookAlikeFault(std::string_view utf8);

// Whether the first character is a blank of any kind (a name may not start
// so, or it would seem indented).
bool StartsWithBlank(std::string_view utf8);

}  // namespace korvex::site
