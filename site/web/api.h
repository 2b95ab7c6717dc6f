#pragma once
// The JSON answers of /api/v1 (docs/api.md describes every field). Texts
// are escaped for JSON; times are UTC in ISO 8601.

#include <cstdint>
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

// A JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

std::string ScoresJson(const TablePage& page, int page_number);
std::string ProcessorJson(const ProcessorFacts& processor);
std::string ResultJson(const ResultFacts& result);
// {"error": "..."} for a refused or unknown address.
std::string ErrorJson(std::string_view message);

}  // namespace korvex::site
