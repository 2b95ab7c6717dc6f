#pragma once
// Query strings as browsers and the Korvex program send them: every value
// percent-encoded, "+" standing for a blank, and texts that are either UTF-8
// or the program's Windows-1252 bytes.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace korvex::site {

// One key and its value, both decoded to bytes but not yet to UTF-8.
using QueryPair = std::pair<std::string, std::string>;

// Splits "a=1&b=2" into its pairs in order, keeping repeated keys, and
// decodes %XX escapes and "+" in each. A piece without "=" is a key with an
// empty value; empty pieces are skipped. nullopt when any key or value is
// badly escaped (a "%" not followed by two hexadecimal digits).
std::optional<std::vector<QueryPair>> ParseQuery(std::string_view query);

// The bytes unchanged when they are valid UTF-8; otherwise every byte read as
// a Windows-1252 character (the bytes it leaves undefined become the C1
// control characters of the same number).
std::string ToUtf8(std::string_view bytes);

// Names are bounded in characters as the text library counts them.
using text::Utf8Length;

// True when the text holds a C0 or C1 control character or DEL.
bool HasControlCharacter(std::string_view utf8);

// The first value of `key`, or nullopt.
std::optional<std::string> FirstValue(const std::vector<QueryPair>& pairs, std::string_view key);

}  // namespace korvex::site
