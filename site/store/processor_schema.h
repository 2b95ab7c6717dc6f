#pragma once
// The statements the search finds processor names with. Parameters are
// written $1, $2 ...

#include <string>

#include "site/store/driver.h"

namespace korvex::site::sql {

using db::Dialect;

// $1 folded part of a name, $2 limit.
std::string FindProcessors(Dialect dialect);
// $1 folded part of a name, $2 limit: the names holding it that have best
// rows, with how many.
std::string NamesContaining(Dialect dialect);
// $1 name, $2 limit: the table's order of that name's first best rows, read
// from best_by_cpu_name alone.
inline constexpr const char* kOrderOfName =
    "SELECT speed, submitted_at, submission_id FROM best WHERE cpu_name = $1 "
    "ORDER BY speed DESC, submitted_at, submission_id LIMIT $2";

}  // namespace korvex::site::sql
