#pragma once
// The schema's steps, and the search's statements. Parameters are written
// $1, $2 ...: PostgreSQL numbers them so, and SQLite binds each distinct
// name in order of first appearance, which is the same order.
//
// The tables: every submission (`submission`), the best of each machine and
// processor name (`best`, submission_sql.h), the processors
// (`processor`, `processor_signature`), the speed counts (`speed_count`,
// count_sql.h) and, where the dialect keeps them, each scope's total
// (`scope_total`).

#include <string>
#include <vector>

#include "site/store/columns.h"
#include "site/store/dialect.h"
#include "site/store/driver.h"

namespace korvex::site::sql {

using db::Dialect;  // the search's statements still choose by it

// Step i brings the schema from version i to version i + 1.
std::vector<std::string> Migrations(const SqlDialect& dialect);

inline constexpr const char* kCreateVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kReadVersion = "SELECT version FROM schema_version";
inline constexpr const char* kFirstVersion = "INSERT INTO schema_version (version) VALUES (0)";
inline constexpr const char* kSetVersion = "UPDATE schema_version SET version = CAST($1 AS INTEGER)";

// A row of SqlDialect::secondary_indexes: a bulk load drops these and builds
// them again afterwards, which is far cheaper than keeping them up to date
// row by row.
struct SecondaryIndex {
  std::string name;
  std::string statement;  // that creates it
};
SecondaryIndex DecodeSecondaryIndex(db::Columns& c);

// A search finds a part of the folded name. The indexed form asks the
// substring index (good when few rows match); the scanning form walks the
// table in its order and tests each row (good when many match, as it stops
// after a page). $1 the term as `SearchTerm` gives it, then $2 the vendor
// when `by_vendor`, then the limit (and offset for the page).
struct SearchForm {
  bool indexed;
  bool by_vendor;
};
// Whether the index can answer this folded text.
bool IndexCanSearch(Dialect dialect, const std::string& folded);
std::string SearchTerm(Dialect dialect, bool indexed, const std::string& folded);
std::string CountSearch(Dialect dialect, SearchForm form);
// $1 the indexed term, $2 the bound: the names holding the term, counted up
// to the bound from the substring index alone.
std::string CountTermInIndex(Dialect dialect);
// The scanning form over only the first rows of the table's order (of the
// vendor when `by_vendor`): $1 the term, then $2 the vendor when `by_vendor`,
// then the lowest speed to walk down to, the limit and the offset. It walks
// the order and stops at a full page, so a term in many names reads few
// rows. A full page from it is the page; a short one may be the walk running
// out.
std::string PageOfSearchWithin(Dialect dialect, bool by_vendor);
std::string PageOfSearch(Dialect dialect, SearchForm form);

}  // namespace korvex::site::sql
