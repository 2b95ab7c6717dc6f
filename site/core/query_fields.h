#pragma once
// A query's keys and values as the web layer read them from an address:
// decoded to bytes (not yet to UTF-8), in order, repeated keys kept; nullopt
// where the address escaped a key or value badly, so each rule can say which.

#include <optional>
#include <string>
#include <vector>

namespace korvex::site {

struct QueryField {
  std::optional<std::string> key;
  std::optional<std::string> value;
};

using QueryFields = std::vector<QueryField>;

}  // namespace korvex::site
