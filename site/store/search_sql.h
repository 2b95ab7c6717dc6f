#pragma once
// The statements of the name search, each database's in its own file
// (sqlite/search_sql.cpp, postgresql/search_sql.cpp); those both databases
// share are written here once. Parameters as in schema.h.
//
// `name_band` holds how many best rows each processor name (grouped form)
// has per vendor and per band of kBandWidth MHz of their speed: about
// 100,000 rows at a million machines, a few dozen per name. A search sums
// the bands of the names holding its term to find the band its page starts
// in and how many of the term's rows stand above that band, then reads the
// term's rows of only the bands the page spans, from best_by_cpu_name.

#include <string>

#include "site/store/driver.h"

namespace korvex::site::sql {

struct SearchStatements {
  // Brings the schema from version 7 to 8: `name_band`, filled from the best
  // rows; the trigram index over the best rows' names, which nothing reads
  // any more, goes.
  std::string name_band_table;
  // $1 folded term (then $2 vendor for the vendor's form): the bands holding
  // rows whose name holds the term, highest first, and their rows.
  std::string bands;
  std::string bands_of_vendor;
  // $1 folded term, $2 lowest and $3 highest speed, $4 limit, $5 offset
  // (then $6 vendor for the vendor's form): the rows of names holding the
  // term within those speeds, in the table's order.
  std::string page;
  std::string page_of_vendor;
  // $1 folded part of a name, $2 limit: processors' ids and names as shown.
  std::string find_processors;
};

const SearchStatements& SqliteSearch();
const SearchStatements& PostgresqlSearch();

// $1 name, $2 vendor, $3 band, $4 change.
inline constexpr const char* kChangeNameBand =
    "INSERT INTO name_band (cpu_name, vendor, band, machines) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (cpu_name, vendor, band) DO UPDATE SET machines = name_band.machines + excluded.machines";
// $1 name, $2 vendor, $3 band: the count, dropped if it reached zero.
inline constexpr const char* kDropEmptyNameBand =
    "DELETE FROM name_band WHERE cpu_name = $1 AND vendor = $2 AND band = $3 AND machines = 0";
// The bands, from the best rows as they are.
std::string FillNameBands();
inline constexpr const char* kClearNameBands = "DELETE FROM name_band";

// What a search's page statement reads of each row: the row's columns, in
// the table's order, for keys `k` (cpu_name, speed, submitted_at,
// submission_id) chosen by `keys` with their limit and offset.
std::string RowsOfKeys(const std::string& keys);

}  // namespace korvex::site::sql
