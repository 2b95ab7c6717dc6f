// PostgreSQL's search statements. Each matching processor name's own rows
// are read in a LATERAL subquery (kept apart from the join by OFFSET 0), so
// the planner reads them through the name's key in name_band or
// best_by_cpu_name rather than hashing whole tables: the cost follows the
// names, not the table.

#include "site/store/search_sql.h"

namespace korvex::site::sql {
namespace {

constexpr const char* kHolds = "strpos(p.name_folded, $1) > 0";

std::string Bands(bool by_vendor) {
  return std::string("SELECT n.band, CAST(SUM(n.machines) AS BIGINT) FROM processor p CROSS JOIN LATERAL "
                     "(SELECT band, machines FROM name_band WHERE cpu_name = p.cpu_name") +
         (by_vendor ? " AND vendor = $2" : "") + " OFFSET 0) n WHERE " + kHolds +
         " GROUP BY n.band ORDER BY n.band DESC";
}

std::string Page(bool by_vendor) {
  return RowsOfKeys(std::string("SELECT k.cpu_name, k.speed, k.submitted_at, k.submission_id FROM processor p "
                                "CROSS JOIN LATERAL (SELECT cpu_name, speed, submitted_at, submission_id FROM best "
                                "WHERE cpu_name = p.cpu_name AND speed >= $2 AND speed <= $3") +
                    (by_vendor ? " AND vendor = $6" : "") + " OFFSET 0) k WHERE " + kHolds +
                    " ORDER BY k.speed DESC, k.submitted_at, k.submission_id LIMIT $4 OFFSET $5");
}

}  // namespace

const SearchStatements& PostgresqlSearch() {
  static const SearchStatements statements{
      "CREATE TABLE name_band (cpu_name TEXT NOT NULL, vendor TEXT NOT NULL, band INTEGER NOT NULL, "
      "machines BIGINT NOT NULL, PRIMARY KEY (cpu_name, vendor, band));" +
          FillNameBands() + ";DROP INDEX IF EXISTS best_by_name",
      Bands(false),
      Bands(true),
      Page(false),
      Page(true),
      "SELECT id, name_sent FROM processor WHERE strpos(name_folded, $1) > 0 ORDER BY cpu_name LIMIT $2",
  };
  return statements;
}

}  // namespace korvex::site::sql
