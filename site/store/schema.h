#pragma once
// The schema's steps. Parameters are written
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

}  // namespace korvex::site::sql
