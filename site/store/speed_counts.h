#pragma once
// Changes to the speed counts of a write transaction, with the totals of
// their scopes where the store keeps them.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "site/store/dialect.h"
#include "site/store/driver.h"

namespace korvex::site {

// (scope, speed) -> change in machines.
using CountChanges = std::map<std::pair<std::string, std::int64_t>, std::int64_t>;

// A best row counts in the table's scope and its vendor's, at its speed
// (`change` +1 as it comes, -1 as it goes).
void CountTableRow(CountChanges& changes, const std::string& vendor, std::int64_t speed, std::int64_t change);
// The figures count a machine once, at its best plausible speed, in its
// processor's scope and the plausible scope: the machine moves from `from`
// to `to` (0 for none). These scopes never meet the table's own.
void MovePlausibleSpeed(CountChanges& changes, const std::string& processor_id, std::int64_t from, std::int64_t to);

// Applies the changes in the order of their keys, so two transactions moving
// counts never wait for each other in a circle; a count that reaches zero is
// dropped.
void ApplyCountChanges(db::Transaction& t, const SqlDialect& dialect, const CountChanges& changes);

}  // namespace korvex::site
