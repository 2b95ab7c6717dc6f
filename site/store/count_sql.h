#pragma once
// The statements of the speed counts. Parameters are written $1, $2 ...
//
// The store keeps how many best rows stand at each speed, per scope
// (scopes.h), in `speed_count`. Ranks, totals, the page a row falls on, the
// vendor list and the chart are read from these counts, whose size is
// bounded by the number of distinct speeds, not by the number of machines.

#include <cstdint>
#include <string>
#include <vector>

#include "site/core/figures.h"
#include "site/store/columns.h"
#include "site/store/dialect.h"

namespace korvex::site::sql {

// `rows` changes of counts in one statement, each three parameters: scope,
// speed, change. No two may name the same count.
std::string ChangeCounts(std::size_t rows);
// The counts among `rows` (each two parameters: scope, speed) that reached
// zero, dropped.
std::string DropEmptyCounts(std::size_t rows);
// `rows` changes of scope totals in one statement, each two parameters:
// scope, change. No two may name the same scope.
std::string ChangeScopeTotals(std::size_t rows);

// $1 scope: its machines, from its total where the dialect keeps one.
std::string ScopeTotal(const SqlDialect& dialect);

// These read SpeedCount rows (DecodeSpeedCount).
// $1 scope, $2 low speed, $3 high speed: the counts in between, fastest first.
inline constexpr const char* kCountsBetween =
    "SELECT speed, machines FROM speed_count WHERE scope = $1 AND speed >= $2 AND speed <= $3 ORDER BY speed DESC";
// $1 scope, $2 speed, $3 how many: the counts below the speed, fastest first.
inline constexpr const char* kCountsBelow =
    "SELECT speed, machines FROM speed_count WHERE scope = $1 AND speed < $2 ORDER BY speed DESC LIMIT $3";
// $1 scope: its counts, in no order (the store sorts them: PostgreSQL's
// sort cost a fifth of the read).
inline constexpr const char* kCountsOfScope = "SELECT speed, machines FROM speed_count WHERE scope = $1";
SpeedCount DecodeSpeedCount(db::Columns& c);

// The table's and the plausible scope's counts are also kept per band of
// kBandWidth MHz, under BandScope of the scope (the speed column holds the
// band: speed / kBandWidth), so that a submission's places read a row for
// each band and the speeds of one band, rather than a row for each speed. A
// band row is changed by more submissions than a speed's row, but only by
// those that move a machine into it or out of it.
inline constexpr std::int64_t kBandWidth = 64;
constexpr std::int64_t BandOf(std::int64_t speed) { return speed / kBandWidth; }
// $1 a scope's BandScope: the scope's rows per band, in no order.
inline constexpr const char* kBandsOf = "SELECT speed AS band, machines FROM speed_count WHERE scope = $1";
struct BandCount {
  std::int64_t band;
  std::int64_t machines;
};
BandCount DecodeBandCount(db::Columns& c);

// $1 speed, $2 its band, $3 the first speed above that band: machines of
// the table faster than the speed, from the bands above its band and the
// speeds of its band above it.
std::string FasterInTable();

// A submission's places in one statement, from the bands and the speeds of
// the bands that its speed and its machine's best stand in. $1 the speed, $2
// the best, $3 and $4 their bands, $5 and $6 the first speeds of those bands.
std::string Places();
struct PlacesRow {
  std::int64_t machines;              // in the table
  std::int64_t in_bands_above_speed;  // in bands above $3
  std::int64_t in_bands_above_best;   // in bands above $4
  std::int64_t faster_in_speed_band;  // of $1's band, faster than $1
  std::int64_t faster_in_best_band;   // of $2's band, faster than $2
  // Among the machines' best plausible speeds:
  std::int64_t plausible_machines;
  std::int64_t plausible_in_bands_below_speed;
  std::int64_t plausible_slower_in_speed_band;
};
PlacesRow DecodePlaces(db::Columns& c);

// The table's counts, from the best rows there are (the counts empty).
std::vector<std::string> RebuildCounts();
// Each scope's total (where they are kept), from the counts.
std::string FillScopeTotals();
// The bands, from the counts.
std::string FillBands();
// Each scope's total (where they are kept), then the bands, from the
// rebuilt counts.
std::vector<std::string> RebuildScopeTotals(const SqlDialect& dialect);

}  // namespace korvex::site::sql
