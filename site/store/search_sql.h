#pragma once
// The statements of the name search, each database's in its own file
// (sqlite/search_sql.cpp, postgresql/search_sql.cpp); those both databases
// share are written here once. Parameters as in schema.h.
//
// `name_zone` holds how many best rows each processor name (grouped form)
// has per vendor and per band of kBandWidth MHz of their speed, the bands of
// one zone of kBandsPerZone bands in one row (b0 ... b15): about 13,000 rows
// at a million machines, two or three per name, so summing the bands of
// thousands of names reads as many rows, not sixteen times more. A search
// counts one side of the names: those holding its term, or, when they are
// the more, those not holding it, subtracted from the scope's own counts.

#include <array>
#include <cstdint>
#include <string>

#include "site/core/store.h"

// Declared only: columns.h reaches the dialect, which holds these statements.
namespace korvex::site::db {
class Columns;
}  // namespace korvex::site::db

namespace korvex::site::sql {

inline constexpr int kBandsPerZone = 16;

// Which names a statement reads, and whether of one vendor (then its last
// parameter).
struct NameSide {
  bool holding;  // the names holding the term, or the others
  bool by_vendor;
};

struct SearchStatements {
  // Brings the schema from version 7 to 8: `name_zone`, filled from the best
  // rows; the trigram index over the best rows' names, which nothing reads
  // any more, goes.
  std::string name_zone_table;
  // $1 folded term: the processor names holding it, and all of them
  // (DecodeNamesHolding).
  std::string names_holding;
  // $1 folded term (then $2 vendor): the side's zones with rows, each with
  // the rows of its bands, in no order (DecodeZoneCounts).
  const std::string& Bands(NameSide side) const { return bands[side.holding][side.by_vendor]; }
  // $1 folded term, $2 lowest and $3 highest speed (then $4 vendor): the
  // side's rows per speed within those speeds, in no order
  // (DecodeSpeedRows).
  const std::string& Speeds(NameSide side) const { return speeds[side.holding][side.by_vendor]; }
  // $1 folded term, $2 lowest and $3 highest speed, $4 limit, $5 offset
  // (then $6 vendor): the rows of names holding the term within those
  // speeds, in the table's order, of page_sql.h's kRowColumns
  // (DecodeTableRow).
  const std::string& Page(bool by_vendor) const { return page[by_vendor]; }
  // $1 folded part of a name, $2 limit: processors' ids and names as shown
  // (DecodeFoundProcessor).
  std::string find_processors;

  std::string bands[2][2];
  std::string speeds[2][2];
  std::string page[2];
};

// Each database's, made once into its dialect (dialect.h).
SearchStatements SqliteSearch();
SearchStatements PostgresqlSearch();

// The rows of the statements above, each as its decoder reads it.
struct NamesHolding {
  std::int64_t holding;
  std::int64_t all;
};
NamesHolding DecodeNamesHolding(db::Columns& c);
struct ZoneCounts {
  std::int64_t zone;
  std::array<std::int64_t, kBandsPerZone> bands;  // b0 ... b15
};
ZoneCounts DecodeZoneCounts(db::Columns& c);
struct SpeedRows {
  std::int64_t speed;
  std::int64_t rows;
};
SpeedRows DecodeSpeedRows(db::Columns& c);
struct FoundProcessor {
  std::string id;
  std::string name_sent;
};
FoundProcessor DecodeFoundProcessor(db::Columns& c);

// $1 scope: its rows per band, in no order, summed from its speeds' counts
// (BandCount rows, count_sql.h).
std::string BandsOfScope();
// $1 lowest and $2 highest speed (then $3 vendor): every row within those
// speeds in the table's order, with its name (grouped form).
std::string RowsWithin(bool by_vendor);
struct RowWithin {
  TableRow row;
  std::string cpu_name;
};
RowWithin DecodeRowWithin(db::Columns& c);

// $1 name, $2 vendor, $3 zone, $4 change of band `band` of the zone.
std::string ChangeNameBand(int band);
// $1 name, $2 vendor, $3 zone: the row, dropped if all its bands are empty.
std::string DropEmptyNameZone();
// The zones, from the best rows as they are.
std::string FillNameZones();
inline constexpr const char* kClearNameZones = "DELETE FROM name_zone";
// The columns of a zone's bands, "b0, b1, ...", each between `before` and
// `after` ("SUM(", ")").
std::string ZoneBands(const std::string& before, const std::string& after);
// `name_zone` made and filled, `options` following its definition.
std::string ZoneTable(const char* options);

// The page statement of the rows of keys `k` (cpu_name, speed, submitted_at,
// submission_id) that `keys` chooses: the rows' columns, in the table's order.
std::string RowsOfKeys(const std::string& keys);

}  // namespace korvex::site::sql
