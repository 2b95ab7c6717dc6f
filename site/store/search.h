#pragma once
// The name search of the score table: a page of the rows whose processor
// name holds a term, in the table's order, found from the bands of the
// matching names (search_sql.h) so that neither how many names or rows the
// term matches nor how deep the page is sets its cost; and the counts those
// bands are kept in.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "site/core/store.h"
#include "site/store/dialect.h"
#include "site/store/driver.h"

namespace korvex::site {

// The page at `offset` of the rows whose folded name holds the folded
// `q.search` (and of `q.vendor` when given; both in their comparable form),
// unranked, with `page.total` and `page.more_than_total`.
std::vector<TableRow> SearchPage(db::Transaction& t, const SqlDialect& dialect, const TableQuery& q,
                                 std::int64_t offset, TablePage& page);

// Processors whose folded name holds the folded `search`: id and name as shown.
std::vector<std::pair<std::string, std::string>> FindProcessorsIn(db::Transaction& t, const SqlDialect& dialect,
                                                                   const std::string& search, int limit);

// (name, vendor, band) -> change in best rows, as a write moves them.
using NameBandChanges = std::map<std::tuple<std::string, std::string, std::int64_t>, std::int64_t>;
// Counts a best row of `name` and `vendor` at `speed` `change` times.
void CountNameBand(NameBandChanges& changes, const std::string& name, const std::string& vendor, std::int64_t speed,
                   std::int64_t change);
// Applied in the order of their keys, so two writers never wait for each
// other in a circle; a count that reaches zero is dropped.
void ApplyNameBandChanges(db::Transaction& t, const NameBandChanges& changes);
// The bands again, after the best rows are rebuilt.
void RebuildNameBands(db::Transaction& t);

}  // namespace korvex::site
