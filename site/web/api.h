#pragma once
// The JSON answers of /api/v1 and the lines of data/scores.jsonl
// (docs/api.md describes every field), written through nlohmann/json in the
// documented order. Times are UTC in ISO 8601.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "site/core/store.h"

namespace korvex::site {

// The open data's licence, as a Link header of every answer that gives it out.
inline constexpr const char* kOpenDataLicenceLink = "<https://creativecommons.org/publicdomain/zero/1.0/>; rel=\"license\"";
// The one line of data/LICENSE.txt.
inline constexpr const char* kOpenDataLicenceLine =
    "The Korvex score table (api/v1/, data/scores.csv, data/scores.jsonl) is dedicated to the public domain under "
    "CC0 1.0 Universal: https://creativecommons.org/publicdomain/zero/1.0/\n";

using Json = nlohmann::ordered_json;  // fields stay in the documented order

// Compact JSON text with < > & escaped, so it is inert if pasted into HTML.
std::string JsonText(const Json& json);

Json ScoresJson(const TablePage& page, int page_number);
Json ProcessorJson(const ProcessorFacts& processor);
Json ResultJson(const ResultFacts& result);
// {"error": "..."} for a refused or unknown address.
Json ErrorJson(std::string_view message);

}  // namespace korvex::site
