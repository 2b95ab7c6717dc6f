#pragma once
// Query strings as browsers and the Korvex program send them: every value
// percent-encoded, "+" standing for a blank.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "site/core/query_fields.h"

namespace korvex::site {

// One key and its value, decoded to UTF-8.
using QueryPair = std::pair<std::string, std::string>;

// Splits "a=1&b=2" into its fields in order, keeping repeated keys, and
// decodes %XX escapes and "+" in each (nullopt for a "%" not followed by two
// hexadecimal digits). A piece without "=" is a key with an empty value;
// empty pieces are skipped.
QueryFields ReadQuery(std::string_view query);

// The fields as UTF-8 pairs; nullopt when any is badly escaped or a value
// holds a control character.
std::optional<std::vector<QueryPair>> CleanQuery(const QueryFields& fields);

// The first value of `key`, or nullopt.
std::optional<std::string> FirstValue(const std::vector<QueryPair>& pairs, std::string_view key);

}  // namespace korvex::site
