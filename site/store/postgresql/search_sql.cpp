// PostgreSQL's search statements. Each chosen processor name's best rows
// are read in a LATERAL subquery (kept apart from the join by OFFSET 0), so
// the planner reads them through the name's key in best_by_cpu_name rather
// than hashing the table: the cost follows the names, not the table.

#include "site/store/search_sql.h"

namespace korvex::site::sql {
namespace {

std::string Names(bool holding) {
  return std::string("strpos(p.name_folded, $1) ") + (holding ? "> 0" : "= 0");
}

std::string Bands(NameSide side) {
  // name_zone is small: hashing it whole (5 ms at a million machines) beats
  // a look-up per name once thousands of names hold the term (27 ms).
  return "SELECT z.zone, " + ZoneBands("CAST(SUM(z.", ") AS BIGINT)") +
         " FROM processor p JOIN name_zone z ON z.cpu_name = p.cpu_name" +
         (side.by_vendor ? " AND z.vendor = $2" : "") + " WHERE " + Names(side.holding) + " GROUP BY z.zone";
}

std::string RowsOfNames(bool holding, bool by_vendor, const char* vendor) {
  return "FROM processor p CROSS JOIN LATERAL (SELECT cpu_name, speed, submitted_at, submission_id FROM best "
         "WHERE cpu_name = p.cpu_name AND speed >= $2 AND speed <= $3" +
         (by_vendor ? std::string(" AND vendor = ") + vendor : "") + " OFFSET 0) k WHERE " + Names(holding);
}

std::string Speeds(NameSide side) {
  return "SELECT k.speed, COUNT(*) " + RowsOfNames(side.holding, side.by_vendor, "$4") + " GROUP BY k.speed";
}

std::string Page(bool by_vendor) {
  return RowsOfKeys("SELECT k.cpu_name, k.speed, k.submitted_at, k.submission_id " +
                    RowsOfNames(true, by_vendor, "$6") +
                    " ORDER BY k.speed DESC, k.submitted_at, k.submission_id LIMIT $4 OFFSET $5");
}

}  // namespace

SearchStatements PostgresqlSearch() {
  return {
      ZoneTable("") + ";DROP INDEX IF EXISTS best_by_name",
      "SELECT COUNT(*) FILTER (WHERE strpos(name_folded, $1) > 0), COUNT(*) FROM processor",
      "SELECT id, name_sent FROM processor WHERE strpos(name_folded, $1) > 0 ORDER BY cpu_name LIMIT $2",
      {{Bands({false, false}), Bands({false, true})}, {Bands({true, false}), Bands({true, true})}},
      {{Speeds({false, false}), Speeds({false, true})}, {Speeds({true, false}), Speeds({true, true})}},
      {Page(false), Page(true)},
  };
}

}  // namespace korvex::site::sql
