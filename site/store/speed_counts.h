#pragma once
// Changes to the speed counts of a write transaction, with the totals of
// their scopes where the store keeps them.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "site/store/driver.h"

namespace korvex::site {

// (scope, speed) -> change in machines.
using CountChanges = std::map<std::pair<std::string, std::int64_t>, std::int64_t>;

// Applies the changes in the order of their keys, so two transactions moving
// counts never wait for each other in a circle; a count that reaches zero is
// dropped.
void ApplyCountChanges(db::Transaction& t, const SqlDialect& dialect, const CountChanges& changes);

}  // namespace korvex::site
