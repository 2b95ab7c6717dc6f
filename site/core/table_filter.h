#pragma once
// The score table's address: which page, and which vendor and name search
// narrow it. Bad input is refused naming its key, as a bad submission is,
// rather than silently widening or dropping the filter.

#include <string>
#include <string_view>
#include <variant>

#include "site/core/query_fields.h"
#include "site/core/submission.h"

namespace korvex::site {

struct TableFilter {
  // As typed; the store compares them as it compares names (ComparableName).
  std::string vendor;   // a vendor's name; empty for all
  std::string search;   // part of the processor name; empty for all
  int page = 1;         // from 1
  bool thanks = false;  // "v=ex", the program's thank-you address
};

inline constexpr int kMaxPageNumber = 999999;

// Keys other than page, vendor, q and v are ignored, however they are spelt.
std::variant<TableFilter, Rejection> CheckTableQuery(const QueryFields& query);

}  // namespace korvex::site
