#pragma once
// Rebuilding what the store derives from its submissions, after an import
// or a schema upgrade, inside that bulk write transaction.

#include "site/store/dialect.h"
#include "site/store/driver.h"
#include "site/store/schema.h"

namespace korvex::site {

// Gives every submission lacking them a public id and a plausibility mark,
// from the record core makes of it, as an import's records get them.
void CompleteSubmissions(db::Transaction& t);
// Before version 7 the names were kept only in one column, as sent (or, on
// the site that first compared them, already in their comparable form):
// they move aside, and the grouped columns get the form that a new
// submission's names get.
void KeepSentNames(db::Transaction& t);
// The best rows, the counts and the processor rows, from submissions that
// all have their public id and mark. The dropped indexes of best are built
// as soon as its rows are in, so that what follows reads them rather than
// sorting the table.
void RebuildTables(db::Transaction& t, const SqlDialect& dialect,
                   const std::vector<sql::SecondaryIndex>& dropped_best_indexes);

}  // namespace korvex::site
