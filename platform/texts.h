#pragma once
// The program's text table, read by number.

#include <cstdint>
#include <string>

namespace platform {

// The number of every text in the table, named as in resources/texts.def.
enum class TextId : std::uint32_t {
#define KORVEX_TEXT(number, name, text) name = number,
#include "resources/texts.def"
#undef KORVEX_TEXT
};

// The text with this number; an empty text for a number the table lacks.
std::string LoadText(TextId id);
std::string LoadText(std::uint32_t number);

}  // namespace platform
