#include "site/store/schema.h"

#include "site/store/processor_schema.h"
#include "site/store/search.h"

namespace korvex::site::sql {
namespace {

bool IsSqlite(Dialect dialect) { return dialect == Dialect::kSqlite; }

constexpr const char* kFillScopeTotals =
    "INSERT INTO scope_total (scope, machines) SELECT scope, SUM(machines) FROM speed_count GROUP BY scope";
std::string FillBands() {
  const std::string band = "speed / " + std::to_string(kBandWidth);
  return std::string("INSERT INTO speed_count (scope, speed, machines) SELECT '") + kBandScopePrefix + "' || scope, " +
         band + ", SUM(machines) FROM speed_count WHERE scope IN ('" + kScopeAll + "', '" + kScopePlausible +
         "') GROUP BY scope, " + band;
}

// The speed counts, filled from the best rows there are.
std::string CountTables(Dialect dialect) {
  // Scopes compare byte by byte, so "vendor:" ... "vendor;" holds every vendor.
  const char* scope = IsSqlite(dialect) ? "TEXT" : "TEXT COLLATE \"C\"";
  return std::string("CREATE TABLE speed_count (scope ") + scope +
         " NOT NULL, speed INTEGER NOT NULL, machines BIGINT NOT NULL, PRIMARY KEY (scope, speed));" +
         "INSERT INTO speed_count (scope, speed, machines) SELECT 'all', speed, COUNT(*) FROM best GROUP BY speed;"
         "INSERT INTO speed_count (scope, speed, machines) SELECT 'vendor:' || vendor, speed, COUNT(*) FROM best "
         "GROUP BY vendor, speed";
}

constexpr const char* kBestColumns =
    "group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, signature, submitted_at";

}  // namespace

std::vector<std::string> Migrations(Dialect dialect) {
  const std::string id = IsSqlite(dialect) ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
  std::vector<std::string> steps{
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
  // 1 -> 2: the speed counts, the vendor index in the table's order, and an
  // index for finding a part of a name.
  if (IsSqlite(dialect)) {
    // The best rows get a key of their own, which the substring index refers to.
    steps.push_back(
        std::string("CREATE TABLE best_v2 (id INTEGER PRIMARY KEY, group_key TEXT NOT NULL UNIQUE, "
                    "submission_id BIGINT NOT NULL, speed INTEGER NOT NULL, cpu_name TEXT NOT NULL, "
                    "name_folded TEXT NOT NULL, vendor TEXT NOT NULL, speed_published TEXT NOT NULL, "
                    "signature TEXT NOT NULL, submitted_at BIGINT NOT NULL);"
                    "INSERT INTO best_v2 (") +
        kBestColumns + ") SELECT " + kBestColumns +
        " FROM best ORDER BY speed DESC, submitted_at, submission_id;"
        "DROP TABLE best;"
        "ALTER TABLE best_v2 RENAME TO best;"
        "CREATE INDEX best_by_speed ON best (speed DESC, submitted_at, submission_id);"
        "CREATE INDEX best_by_vendor ON best (vendor, speed DESC, submitted_at, submission_id);"
        "CREATE VIRTUAL TABLE best_search USING fts5(name_folded, content='best', content_rowid='id', "
        "tokenize='trigram case_sensitive 1');"
        "INSERT INTO best_search (best_search) VALUES ('rebuild');"
        "CREATE TRIGGER best_searchable AFTER INSERT ON best BEGIN "
        "INSERT INTO best_search (rowid, name_folded) VALUES (new.id, new.name_folded); END;" +
        CountTables(dialect));
  } else {
    steps.push_back(
        "CREATE EXTENSION IF NOT EXISTS pg_trgm;"
        "CREATE INDEX best_by_name ON best USING gin (name_folded gin_trgm_ops);"
        "DROP INDEX best_by_vendor;"
        "CREATE INDEX best_by_vendor ON best (vendor, speed DESC, submitted_at, submission_id);" +
        CountTables(dialect));
  }
  // 2 -> 3: public result ids, plausibility marks and processor figures
  // (filled by the store after the step).
  steps.push_back(ProcessorTables());
  // 3 -> 4: every view and submission sums counts; SQLite keeps them in the
  // key's own b-tree, so a sum reads one index and no table row per speed.
  // PostgreSQL keeps its heap table.
  steps.push_back(IsSqlite(dialect)
                      ? "CREATE TABLE speed_count_v4 (scope TEXT NOT NULL, speed INTEGER NOT NULL, "
                        "machines BIGINT NOT NULL, PRIMARY KEY (scope, speed)) WITHOUT ROWID;"
                        "INSERT INTO speed_count_v4 (scope, speed, machines) SELECT scope, speed, machines "
                        "FROM speed_count;"
                        "DROP TABLE speed_count;"
                        "ALTER TABLE speed_count_v4 RENAME TO speed_count"
                      : "SELECT 0");
  // 4 -> 5: each scope's total, kept where the store has one writer.
  steps.push_back(KeepsScopeTotals(dialect)
                      ? std::string("CREATE TABLE scope_total (scope TEXT PRIMARY KEY, machines BIGINT NOT NULL) "
                                    "WITHOUT ROWID;") +
                            kFillScopeTotals
                      : "SELECT 0");
  // 5 -> 6: the bands of the counts.
  steps.push_back(FillBands());
  // 6 -> 7: each name and vendor as sent beside the form it is grouped by
  // (filled by the store after the step).
  steps.push_back(
      "ALTER TABLE submission ADD COLUMN name_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE submission ADD COLUMN vendor_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE best ADD COLUMN name_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE best ADD COLUMN vendor_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE processor ADD COLUMN name_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE processor ADD COLUMN vendor_sent TEXT NOT NULL DEFAULT ''");
  // 7 -> 8: each name's best rows per band, which the search counts.
  steps.push_back(NameZoneTable(dialect));
  return steps;
}

bool KeepsScopeTotals(Dialect dialect) { return IsSqlite(dialect); }

namespace {

// `rows` copies of `row`, whose parameters are written ?1, ?2 ..., numbered
// on from the copy before, joined by `between`.
std::string Repeated(std::size_t rows, int parameters, const std::string& row, const std::string& between) {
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

std::string Places() {
  const auto sum = [](const std::string& where) {
    return "CAST(COALESCE(SUM(machines)" + (where.empty() ? "" : " FILTER (WHERE " + where + ")") + ", 0) AS BIGINT)";
  };
  const std::string width = std::to_string(kBandWidth);
  const auto bands = [&](int part, const std::string& scope, const char* other) {
    return "SELECT " + std::to_string(part) + ", " + sum("") + ", " + sum("speed > $3") + ", " +
           sum(std::string("speed > ") + other) + ", " + sum("speed < $3") + " FROM speed_count WHERE scope = '" +
           kBandScopePrefix + scope + "'";
  };
  const auto within = [&](int part, const std::string& scope, const char* speed, const char* start) {
    return "SELECT " + std::to_string(part) + ", " + sum(std::string("speed > ") + speed) + ", " +
           sum(std::string("speed < ") + speed) + ", 0, 0 FROM speed_count WHERE scope = '" + scope +
           "' AND speed >= " + start + " AND speed < " + start + " + " + width;
  };
  return bands(0, kScopeAll, "$4") + " UNION ALL " + within(1, kScopeAll, "$1", "$5") + " UNION ALL " +
         within(2, kScopeAll, "$2", "$6") + " UNION ALL " + bands(3, kScopePlausible, "$3") + " UNION ALL " +
         within(4, kScopePlausible, "$1", "$5");
}

std::string ChangeCounts(std::size_t rows) {
  return "INSERT INTO speed_count (scope, speed, machines) VALUES " + Repeated(rows, 3, "(?1, ?2, ?3)", ", ") +
         " ON CONFLICT (scope, speed) DO UPDATE SET machines = speed_count.machines + excluded.machines";
}

std::string DropEmptyCounts(std::size_t rows) {
  return "DELETE FROM speed_count WHERE machines = 0 AND (" +
         Repeated(rows, 2, "(scope = ?1 AND speed = ?2)", " OR ") + ")";
}

std::string ChangeScopeTotals(std::size_t rows) {
  return "INSERT INTO scope_total (scope, machines) VALUES " + Repeated(rows, 2, "(?1, ?2)", ", ") +
         " ON CONFLICT (scope) DO UPDATE SET machines = scope_total.machines + excluded.machines";
}

std::string ScopeTotal(Dialect dialect) {
  if (KeepsScopeTotals(dialect)) return "SELECT COALESCE((SELECT machines FROM scope_total WHERE scope = $1), 0)";
  return "SELECT CAST(COALESCE(SUM(machines), 0) AS BIGINT) FROM speed_count WHERE scope = $1";
}

std::vector<std::string> RebuildScopeTotals(Dialect dialect) {
  // The totals first: they are the scopes' own, not their bands'.
  if (!KeepsScopeTotals(dialect)) return {FillBands()};
  return {"DELETE FROM scope_total", kFillScopeTotals, FillBands()};
}

std::string MigrationLock(Dialect dialect) {
  // Any constant all site processes agree on.
  return IsSqlite(dialect) ? "SELECT 0" : "SELECT 0 FROM (SELECT pg_advisory_xact_lock(1265594998)) l";
}

std::string InsertSubmissions(std::size_t rows) {
  std::string sql =
      "INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
      "submitted_at, public_id, plausible, reason, name_sent, vendor_sent) VALUES ";
  for (std::size_t r = 0; r < rows; ++r) {
    const auto p = [r](int i) { return "$" + std::to_string(r * kImportedColumns + static_cast<std::size_t>(i)); };
    sql += (r == 0 ? "(" : ", (") + ("NULLIF(CAST(" + p(1) + " AS TEXT), '')");
    for (int i = 2; i <= static_cast<int>(kImportedColumns); ++i) sql += ", " + p(i);
    sql += ")";
  }
  return sql;
}

std::string SecondaryIndexes(Dialect dialect) {
  if (IsSqlite(dialect)) {
    // Indexes made by a constraint have no text of their own and stay.
    return "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = $1 AND sql IS NOT NULL";
  }
  return "SELECT i.relname, pg_get_indexdef(i.oid) FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
         "WHERE x.indrelid = CAST(CAST($1 AS TEXT) AS regclass) "
         "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = x.indexrelid)";
}

std::string InsertBestOfLastSubmission(Dialect dialect) {
  // PostgreSQL's currval is volatile: read once, in a subquery, so that the
  // submission is found by its key rather than by a scan.
  const char* last = IsSqlite(dialect) ? "last_insert_rowid()" : "(SELECT currval('submission_id_seq'))";
  return "INSERT INTO best (group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, "
         "signature, submitted_at, result_id, plausible, reason, name_sent, vendor_sent) SELECT " +
         GroupOfSubmission(dialect) +
         ", id, speed, cpu_name, $1, vendor, speed_published, signature, submitted_at, public_id, plausible, reason, "
         "name_sent, vendor_sent "
         "FROM submission WHERE id = " +
         last + " ON CONFLICT (group_key) DO NOTHING RETURNING speed";
}

std::string LockBestOfGroup(Dialect dialect) {
  return std::string("SELECT speed, vendor, plausible_speed FROM best WHERE group_key = $1") + (IsSqlite(dialect) ? "" : " FOR UPDATE");
}

std::string PageOfAll() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE speed <= $1" + kTableOrder + " LIMIT $2 OFFSET $3";
}

std::string PageOfVendor() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE vendor = $1 AND speed <= $2" + kTableOrder +
         " LIMIT $3 OFFSET $4";
}

std::string GroupOfSubmission(Dialect dialect) {
  return std::string("CASE WHEN machine_hash IS NULL THEN '#' || id ELSE machine_hash || ") +
         (IsSqlite(dialect) ? "char(10)" : "chr(10)") + " || cpu_name END";
}

// A group's best is its fastest submission, the earliest of equals; it
// shows that submission's public id and mark, and carries the group's best
// plausible speed.
std::string BestRows(Dialect dialect) {
  if (!IsSqlite(dialect)) {
    // PostgreSQL sorts the submissions whole in their groups' order faster
    // than it looks the best ones up.
    const std::string order = "PARTITION BY group_key ORDER BY speed DESC, id";
    return "SELECT group_key, id, speed, cpu_name, "
           "translate(cpu_name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'), vendor, "
           "speed_published, signature, submitted_at, public_id, plausible, reason, COALESCE(plausible_speed, 0), "
           "name_sent, vendor_sent "
           "FROM (SELECT g.*, ROW_NUMBER() OVER (" +
           order + ") AS n, MAX(CASE WHEN plausible = 1 THEN speed END) OVER (" + order +
           " ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS plausible_speed FROM (SELECT submission.*, " +
           GroupOfSubmission(dialect) + " AS group_key FROM submission) g) r WHERE n = 1";
  }
  // The fastest and earliest is the largest speed * 2^40 - id (ids stay far
  // below 2^40), whose low 40 bits, negated, give its id back: a grouping
  // that reads submission_by_machine alone finds it, and only the best
  // submissions are then read whole. One without a machine stands alone. The
  // group's best plausible speed is its best's own when that is plausible;
  // only a group whose best is marked has its other submissions read.
  const std::string top = "speed * 1099511627776 - id";
  return "SELECT b.group_key, s.id, s.speed, s.cpu_name, lower(s.cpu_name), s.vendor, s.speed_published, s.signature, "
         "s.submitted_at, s.public_id, s.plausible, s.reason, CASE WHEN s.plausible = 1 THEN s.speed "
         "WHEN s.machine_hash IS NULL THEN 0 ELSE (SELECT COALESCE(MAX(o.speed), 0) FROM submission o "
         "WHERE o.machine_hash = s.machine_hash AND o.cpu_name = s.cpu_name AND o.plausible = 1) END, "
         "s.name_sent, s.vendor_sent "
         "FROM (SELECT '#' || id AS group_key, " +
         top + " AS top FROM submission WHERE machine_hash IS NULL UNION ALL SELECT machine_hash || char(10) || "
               "cpu_name, MAX(" +
         top +
         ") FROM submission WHERE machine_hash IS NOT NULL GROUP BY machine_hash, cpu_name) b "
         "JOIN submission s ON s.id = (-b.top) & 1099511627775";
}

std::vector<std::string> Rebuild(Dialect dialect) {
  std::vector<std::string> steps{"DELETE FROM speed_count", "DELETE FROM best"};
  steps.push_back(std::string("INSERT INTO best (") + kBestColumns + ", result_id, plausible, reason, plausible_speed, name_sent, vendor_sent) " +
                  BestRows(dialect));
  return steps;
}

std::vector<std::string> RebuildCounts() {
  return {"INSERT INTO speed_count (scope, speed, machines) SELECT 'all', speed, COUNT(*) FROM best GROUP BY speed",
          "INSERT INTO speed_count (scope, speed, machines) SELECT 'vendor:' || vendor, speed, COUNT(*) FROM best "
          "GROUP BY vendor, speed"};
}

}  // namespace korvex::site::sql
