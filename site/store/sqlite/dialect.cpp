// SQLite's part of the store's SQL (see dialect.h).

#include "site/store/dialect.h"
#include "site/store/submission_sql.h"

namespace korvex::site {
namespace {

// The fastest and earliest submission of a group is the one with the largest
// speed * 2^40 - id (ids stay far below 2^40), whose low 40 bits, negated,
// give its id back: a grouping that reads submission_by_machine alone finds
// it, grouped by the key's parts in that index's order, and only the best
// submissions are then read whole. One without a machine stands alone. The
// group's best plausible speed is its best's own when that is plausible;
// only a group whose best is marked has its other submissions read.
std::string BestRows() {
  const std::string top = "speed * 1099511627776 - id";
  return "SELECT " + sql::GroupOfSubmission("s") +
         ", s.id, s.speed, s.cpu_name, lower(s.cpu_name), s.vendor, s.speed_published, s.signature, "
         "s.submitted_at, s.public_id, s.plausible, s.reason, CASE WHEN s.plausible = 1 THEN s.speed "
         "WHEN s.machine_hash IS NULL THEN 0 ELSE (SELECT COALESCE(MAX(o.speed), 0) FROM submission o "
         "WHERE o.machine_hash = s.machine_hash AND o.cpu_name = s.cpu_name AND o.plausible = 1) END, "
         "s.name_sent, s.vendor_sent FROM (SELECT " +
         top + " AS top FROM submission WHERE machine_hash IS NULL UNION ALL SELECT MAX(" + top +
         ") FROM submission WHERE machine_hash IS NOT NULL GROUP BY machine_hash, cpu_name) b "
         "JOIN submission s ON s.id = (-b.top) & 1099511627775";
}

SqlDialect Make() {
  SqlDialect d;
  d.submission_id = "INTEGER PRIMARY KEY";
  // The best rows get a key of their own, which the substring index (FTS5's
  // trigrams) refers to.
  d.search_index_step =
      std::string("CREATE TABLE best_v2 (id INTEGER PRIMARY KEY, group_key TEXT NOT NULL UNIQUE, "
                  "submission_id BIGINT NOT NULL, speed INTEGER NOT NULL, cpu_name TEXT NOT NULL, "
                  "name_folded TEXT NOT NULL, vendor TEXT NOT NULL, speed_published TEXT NOT NULL, "
                  "signature TEXT NOT NULL, submitted_at BIGINT NOT NULL);"
                  "INSERT INTO best_v2 (") +
      sql::kFirstBestColumns + ") SELECT " + sql::kFirstBestColumns +
      " FROM best ORDER BY speed DESC, submitted_at, submission_id;"
      "DROP TABLE best;"
      "ALTER TABLE best_v2 RENAME TO best;"
      "CREATE INDEX best_by_speed ON best (speed DESC, submitted_at, submission_id);"
      "CREATE INDEX best_by_vendor ON best (vendor, speed DESC, submitted_at, submission_id);"
      "CREATE VIRTUAL TABLE best_search USING fts5(name_folded, content='best', content_rowid='id', "
      "tokenize='trigram case_sensitive 1');"
      "INSERT INTO best_search (best_search) VALUES ('rebuild');"
      "CREATE TRIGGER best_searchable AFTER INSERT ON best BEGIN "
      "INSERT INTO best_search (rowid, name_folded) VALUES (new.id, new.name_folded); END;";
  // Every view and submission sums counts; kept in the key's own b-tree, a
  // sum reads one index and no table row per speed.
  d.counts_table_step =
      "CREATE TABLE speed_count_v4 (scope TEXT NOT NULL, speed INTEGER NOT NULL, "
      "machines BIGINT NOT NULL, PRIMARY KEY (scope, speed)) WITHOUT ROWID;"
      "INSERT INTO speed_count_v4 (scope, speed, machines) SELECT scope, speed, machines FROM speed_count;"
      "DROP TABLE speed_count;"
      "ALTER TABLE speed_count_v4 RENAME TO speed_count";
  d.scope_totals_table = "CREATE TABLE scope_total (scope TEXT PRIMARY KEY, machines BIGINT NOT NULL) WITHOUT ROWID";
  d.byte_order = "";  // SQLite compares text byte by byte unless told otherwise
  d.processor_name_key_step = "";  // one writer inserts a name's row at a time
  d.commits_together = true;
  d.migration_lock = "SELECT 0";  // its write lock already makes the upgrade once
  // Indexes made by a constraint have no text of their own and stay.
  d.secondary_indexes =
      "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = $1 AND sql IS NOT NULL";
  d.last_submission_id = "last_insert_rowid()";
  d.row_lock = "";  // a writer holds the whole database
  d.best_rows = BestRows();
  d.search = sql::SqliteSearch();
  return d;
}

}  // namespace

const SqlDialect& SqliteDialect() {
  static const SqlDialect dialect = Make();
  return dialect;
}

}  // namespace korvex::site
