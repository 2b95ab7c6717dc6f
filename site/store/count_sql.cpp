/*
 * Builds the SQL text for the counts of machines per scope and speed, and decodes the rows it
 * gives; nothing is run here. Band counts lie in speed_count too, under scopes of their own, with
 * the band's number in the speed column. A place is thus found by adding the whole bands beyond a
 * speed to the speeds beyond it inside its own band.
 */
#include "site/store/count_sql.h"

#include "site/store/scopes.h"

namespace korvex::site::sql {
namespace {

// `rows` copies of `row`, whose parameters are written ?1, ?2 ..., numbered
// on from the copy before, joined by `between`.
std::string Repeated(std::size_t rows, int parameters, const std::string& row, const std::string& between) {
  // With 2 rows of 2 parameters, "(?1, ?2)" becomes "($1, $2), ($3, $4)": in the second copy ?1 is
  // 1 * 2 + 1 = 3. `rows` must be at least 1, since the statements built from an empty text are
  // not valid SQL.
  std::string text;
  for (std::size_t r = 0; r < rows; ++r) {
    if (r > 0) text += between;
    for (char c : row) {
      if (c == '?') {
        text += '$';
      } else if (c >= '1' && c <= '9' && !text.empty() && text.back() == '$') {
        text += std::to_string(static_cast<int>(r) * parameters + (c - '0'));
      } else {
        text += c;
      }
    }
  }
  return text;
}

}  // namespace

// The third parameter is a change, not a total: it is added to the count there, or becomes the
// count of a new row. A scope and speed may appear only once per statement, as PostgreSQL refuses
// to update one row twice in an upsert.
std::string ChangeCounts(std::size_t rows) {
  return "INSERT INTO speed_count (scope, speed, machines) VALUES " + Repeated(rows, 3, "(?1, ?2, ?3)", ", ") +
         " ON CONFLICT (scope, speed) DO UPDATE SET machines = speed_count.machines + excluded.machines";
}

// Takes two parameters per row, not the three of ChangeCounts. Listed rows whose count is not 0
// stay.
std::string DropEmptyCounts(std::size_t rows) {
  return "DELETE FROM speed_count WHERE machines = 0 AND (" +
         Repeated(rows, 2, "(scope = ?1 AND speed = ?2)", " OR ") + ")";
}

std::string ChangeScopeTotals(std::size_t rows) {
  return "INSERT INTO scope_total (scope, machines) VALUES " + Repeated(rows, 2, "(?1, ?2)", ", ") +
         " ON CONFLICT (scope) DO UPDATE SET machines = scope_total.machines + excluded.machines";
}

std::string ScopeTotal(const SqlDialect& dialect) {
  if (dialect.keeps_scope_totals()) return "SELECT COALESCE((SELECT machines FROM scope_total WHERE scope = $1), 0)";
  // PostgreSQL's SUM over BIGINT is NUMERIC, hence the cast back; COALESCE gives 0 for a scope
  // without rows.
  return "SELECT CAST(COALESCE(SUM(machines), 0) AS BIGINT) FROM speed_count WHERE scope = $1";
}

// Members in a braced list are initialised from left to right, so the columns are read in the
// order written.
SpeedCount DecodeSpeedCount(db::Columns& c) { return {.speed = c.Int(), .machines = c.Integer()}; }

// $1 and $2 are the speed and the best speed, $3 and $4 their bands, $5 and $6 the speeds those
// bands start at. If the width were 100, speed 2437 would have band 24 and start 2400: above_speed
// counts bands from 25 up, s.faster the speeds 2438 to 2499, and together they are all the faster
// machines.
std::string Places() {
  const auto sum = [](const std::string& where) {
    return "CAST(COALESCE(SUM(machines)" + (where.empty() ? "" : " FILTER (WHERE " + where + ")") + ", 0) AS BIGINT)";
  };
  // Each part reads one range of one scope's counts and gives one row.
  const auto part = [](const std::string& sums, const std::string& where, const char* name) {
    return "(SELECT " + sums + " FROM speed_count WHERE " + where + ") " + name;
  };
  const auto bands = [](const char* scope) { return "scope = " + Literal(BandScope(scope)); };
  const auto band = [](const char* scope, const char* start) {
    return "scope = " + Literal(scope) + " AND speed >= " + start + " AND speed < " + start + " + " +
           std::to_string(kBandWidth);
  };
  // The column order is what DecodePlaces reads; change both together. Each part is a sum without
  // GROUP BY, so it gives a row even when nothing matches and the cross joins never come out
  // empty.
  return "SELECT t.machines, t.above_speed, t.above_best, s.faster, b.faster, p.machines, p.below_speed, q.slower "
         "FROM " +
         part(sum("") + " AS machines, " + sum("speed > $3") + " AS above_speed, " + sum("speed > $4") + " AS above_best",
              bands(kScopeAll), "t") +
         " CROSS JOIN " + part(sum("speed > $1") + " AS faster", band(kScopeAll, "$5"), "s") + " CROSS JOIN " +
         part(sum("speed > $2") + " AS faster", band(kScopeAll, "$6"), "b") + " CROSS JOIN " +
         part(sum("") + " AS machines, " + sum("speed < $3") + " AS below_speed", bands(kScopePlausible), "p") +
         " CROSS JOIN " + part(sum("speed < $1") + " AS slower", band(kScopePlausible, "$5"), "q");
}

// $1 is the speed, $2 its band and $3 the start of the next band. Any other $3 would count
// machines twice or miss some between the two sums.
std::string FasterInTable() {
  const auto sum = [](const std::string& where) {
    return "COALESCE((SELECT SUM(machines) FROM speed_count WHERE " + where + "), 0)";
  };
  return "SELECT CAST(" + sum("scope = " + Literal(BandScope(kScopeAll)) + " AND speed > $2") + " + " +
         sum("scope = " + Literal(kScopeAll) + " AND speed > $1 AND speed < $3") + " AS BIGINT)";
}

BandCount DecodeBandCount(db::Columns& c) { return {.band = c.Integer(), .machines = c.Integer()}; }

PlacesRow DecodePlaces(db::Columns& c) {
  return {.machines = c.Integer(),
          .in_bands_above_speed = c.Integer(),
          .in_bands_above_best = c.Integer(),
          .faster_in_speed_band = c.Integer(),
          .faster_in_best_band = c.Integer(),
          .plausible_machines = c.Integer(),
          .plausible_in_bands_below_speed = c.Integer(),
          .plausible_slower_in_speed_band = c.Integer()};
}

// Plain inserts, so the old rows of these scopes must be gone first, or the same scope and speed
// would collide.
std::vector<std::string> RebuildCounts() {
  return {"INSERT INTO speed_count (scope, speed, machines) SELECT " + Literal(kScopeAll) +
              ", speed, COUNT(*) FROM best GROUP BY speed",
          "INSERT INTO speed_count (scope, speed, machines) SELECT " + Prefixed(kVendorScopePrefix, "vendor") +
              ", speed, COUNT(*) FROM best GROUP BY vendor, speed"};
}

std::string FillScopeTotals() {
  return "INSERT INTO scope_total (scope, machines) SELECT scope, SUM(machines) FROM speed_count GROUP BY scope";
}

std::string FillBands() {
  // Integer division drops the remainder, so all speeds of one band share a number.
  const std::string band = "speed / " + std::to_string(kBandWidth);
  return "INSERT INTO speed_count (scope, speed, machines) SELECT " + Prefixed(kBandScopePrefix, "scope") + ", " +
         band + ", SUM(machines) FROM speed_count WHERE scope IN (" + Literal(kScopeAll) + ", " +
         Literal(kScopePlausible) + ") GROUP BY scope, " + band;
}

std::vector<std::string> RebuildScopeTotals(const SqlDialect& dialect) {
  // The totals first: they are the scopes' own, not their bands'.
  if (!dialect.keeps_scope_totals()) return {FillBands()};
  // The old totals go first because FillScopeTotals inserts without handling conflicts.
  return {"DELETE FROM scope_total", FillScopeTotals(), FillBands()};
}

}  // namespace korvex::site::sql
