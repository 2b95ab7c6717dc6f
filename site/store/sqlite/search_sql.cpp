// SQLite's search statements. CROSS JOIN keeps the join in the order
// written: the processor names first (a few thousand, each tested once),
// then each matching name's own rows through its key in name_band or
// best_by_cpu_name, so the cost follows the names, not the table.

#include "site/store/search_sql.h"

namespace korvex::site::sql {
namespace {

constexpr const char* kHolds = "instr(p.name_folded, $1) > 0";

std::string Bands(bool by_vendor) {
  return std::string("SELECT n.band, SUM(n.machines) FROM processor p CROSS JOIN name_band n ON n.cpu_name = "
                     "p.cpu_name") +
         (by_vendor ? " AND n.vendor = $2" : "") + " WHERE " + kHolds + " GROUP BY n.band ORDER BY n.band DESC";
}

std::string Page(bool by_vendor) {
  // The keys stand in best_by_cpu_name; with a vendor each row in the
  // speeds is read for its vendor.
  return RowsOfKeys(std::string("SELECT b.cpu_name, b.speed, b.submitted_at, b.submission_id FROM processor p "
                                "CROSS JOIN best b ON b.cpu_name = p.cpu_name WHERE ") +
                    kHolds + " AND b.speed >= $2 AND b.speed <= $3" + (by_vendor ? " AND b.vendor = $6" : "") +
                    " ORDER BY b.speed DESC, b.submitted_at, b.submission_id LIMIT $4 OFFSET $5");
}

}  // namespace

const SearchStatements& SqliteSearch() {
  static const SearchStatements statements{
      "CREATE TABLE name_band (cpu_name TEXT NOT NULL, vendor TEXT NOT NULL, band INTEGER NOT NULL, "
      "machines BIGINT NOT NULL, PRIMARY KEY (cpu_name, vendor, band)) WITHOUT ROWID;" +
          FillNameBands() + ";DROP TRIGGER IF EXISTS best_searchable; DROP TABLE IF EXISTS best_search",
      Bands(false),
      Bands(true),
      Page(false),
      Page(true),
      "SELECT id, name_sent FROM processor WHERE instr(name_folded, $1) > 0 ORDER BY cpu_name LIMIT $2",
  };
  return statements;
}

}  // namespace korvex::site::sql
