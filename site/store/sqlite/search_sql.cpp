// SQLite's search statements. CROSS JOIN keeps the join in the order
// written: the processor names first (a few thousand, each tested once),
// then each chosen name's own rows through its key in name_zone or
// best_by_cpu_name, so the cost follows the names, not the table.

#include "site/store/search_sql.h"

#include "site/store/count_sql.h"

namespace korvex::site::sql {
namespace {

std::string Names(bool holding) {
  return std::string("instr(p.name_folded, $1) ") + (holding ? "> 0" : "= 0");
}

std::string Bands(NameSide side) {
  return "SELECT z.zone, " + ZoneBands("SUM(z.", ")") +
         " FROM processor p CROSS JOIN name_zone z ON z.cpu_name = p.cpu_name" +
         (side.by_vendor ? " AND z.vendor = $2" : "") + " WHERE " + Names(side.holding) + " GROUP BY z.zone";
}

// The condition that a name's zone `z` lies within the speeds $2 to $3.
std::string ZoneWithinSpeeds() {
  const std::string width = std::to_string(kBandWidth * kBandsPerZone);
  return "z.zone >= $2 / " + width + " AND z.zone <= $3 / " + width;
}

// Only the names with rows in the speeds' zones are looked up (a look-up
// in best_by_cpu_name costs more than the name's zone rows); the keys
// stand in best_by_cpu_name; with a vendor each row within the speeds is
// read for its vendor.
std::string RowsOfNames(bool holding, bool by_vendor, const char* vendor) {
  const std::string of_vendor = by_vendor ? std::string(" AND z.vendor = ") + vendor : "";
  return "FROM (SELECT DISTINCT p.cpu_name FROM processor p CROSS JOIN name_zone z ON z.cpu_name = p.cpu_name WHERE " +
         Names(holding) + " AND " + ZoneWithinSpeeds() + of_vendor +
         ") n CROSS JOIN best b ON b.cpu_name = n.cpu_name WHERE b.speed >= $2 AND b.speed <= $3" +
         (by_vendor ? std::string(" AND b.vendor = ") + vendor : "");
}

std::string Speeds(NameSide side) {
  return "SELECT b.speed, COUNT(*) " + RowsOfNames(side.holding, side.by_vendor, "$4") + " GROUP BY b.speed";
}

std::string Page(bool by_vendor) {
  return RowsOfKeys("SELECT b.cpu_name, b.speed, b.submitted_at, b.submission_id " +
                    RowsOfNames(true, by_vendor, "$6") +
                    " ORDER BY b.speed DESC, b.submitted_at, b.submission_id LIMIT $4 OFFSET $5");
}

}  // namespace

SearchStatements SqliteSearch() {
  return {
      ZoneTable(" WITHOUT ROWID") + ";DROP TRIGGER IF EXISTS best_searchable; DROP TABLE IF EXISTS best_search",
      "SELECT COALESCE(SUM(instr(name_folded, $1) > 0), 0), COUNT(*) FROM processor",
      "SELECT id, name_sent FROM processor WHERE instr(name_folded, $1) > 0 ORDER BY cpu_name LIMIT $2",
      {{Bands({false, false}), Bands({false, true})}, {Bands({true, false}), Bands({true, true})}},
      {{Speeds({false, false}), Speeds({false, true})}, {Speeds({true, false}), Speeds({true, true})}},
      {Page(false), Page(true)},
  };
}

}  // namespace korvex::site::sql
