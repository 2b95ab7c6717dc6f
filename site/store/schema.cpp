#include "site/store/schema.h"

namespace korvex::site::sql {
namespace {

std::string Filter(Dialect dialect) {
  const char* contains = dialect == Dialect::kSqlite ? "instr(name_folded, CAST($2 AS TEXT))"
                                                     : "strpos(name_folded, CAST($2 AS TEXT))";
  return std::string(" WHERE (CAST($1 AS TEXT) = '' OR vendor = CAST($1 AS TEXT)) AND (CAST($2 AS TEXT) = '' OR ") +
         contains + " > 0)";
}

}  // namespace

std::vector<std::string> Migrations(Dialect dialect) {
  const std::string id = dialect == Dialect::kSqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
  return {
      // 0 -> 1: every submission, and the best of each machine and processor name.
      "CREATE TABLE submission (id " + id +
          ", machine_hash TEXT, speed INTEGER NOT NULL, cpu_name TEXT NOT NULL, vendor TEXT NOT NULL, "
          "speed_published TEXT NOT NULL, signature TEXT NOT NULL, version TEXT NOT NULL, submitted_at BIGINT NOT NULL);"
          "CREATE TABLE best (group_key TEXT PRIMARY KEY, submission_id BIGINT NOT NULL, speed INTEGER NOT NULL, "
          "cpu_name TEXT NOT NULL, name_folded TEXT NOT NULL, vendor TEXT NOT NULL, speed_published TEXT NOT NULL, "
          "signature TEXT NOT NULL, submitted_at BIGINT NOT NULL);"
          "CREATE INDEX best_by_speed ON best (speed DESC, submitted_at, submission_id);"
          "CREATE INDEX best_by_vendor ON best (vendor, speed DESC)",
  };
}

std::string CountMatching(Dialect dialect) { return "SELECT COUNT(*) FROM best" + Filter(dialect); }

// Ranks are taken over the whole table before the filter, so a filtered page
// shows each row's place among all machines. SQLite counts the faster rows
// along the speed index quickly; PostgreSQL ranks the whole table in one pass
// faster than it runs fifty counts.
std::string PageOfTable(Dialect dialect) {
  const std::string ranked =
      dialect == Dialect::kSqlite
          ? "(SELECT (SELECT COUNT(*) FROM best faster WHERE faster.speed > b.speed) + 1 AS place, b.* FROM best b)"
          : "(SELECT RANK() OVER (ORDER BY speed DESC) AS place, b.* FROM best b)";
  return "SELECT place, speed, cpu_name, speed_published, vendor, signature, submitted_at FROM " + ranked + " ranked" +
         Filter(dialect) + " ORDER BY speed DESC, submitted_at, submission_id LIMIT $3 OFFSET $4";
}

}  // namespace korvex::site::sql
