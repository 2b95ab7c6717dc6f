#include "site/store/schema.h"

#include "site/store/dialect.h"
#include "site/store/processor_schema.h"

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
std::string CountTables(const SqlDialect& dialect) {
  std::string sql = "CREATE TABLE speed_count (scope TEXT" + dialect.byte_order +
                    " NOT NULL, speed INTEGER NOT NULL, machines BIGINT NOT NULL, PRIMARY KEY (scope, speed))";
  for (const auto& step : RebuildCounts()) sql += ";" + step;
  return sql;
}

std::string SearchCondition(Dialect dialect, SearchForm form) {
  std::string condition;
  if (form.indexed) {
    condition = IsSqlite(dialect) ? "best_search MATCH $1" : "name_folded LIKE $1";
  } else {
    condition = IsSqlite(dialect) ? "instr(name_folded, $1) > 0" : "strpos(name_folded, $1) > 0";
  }
  if (form.by_vendor) condition += " AND vendor = $2";
  return condition;
}

// SQLite's substring index is a table of its own, walked first.
std::string SearchSource(Dialect dialect, SearchForm form) {
  if (form.indexed && IsSqlite(dialect)) return "best_search CROSS JOIN best ON best.id = best_search.rowid";
  return "best";
}

std::string Limit(SearchForm form, bool offset) {
  const int next = form.by_vendor ? 3 : 2;
  std::string limit = " LIMIT $" + std::to_string(next);
  if (offset) limit += " OFFSET $" + std::to_string(next + 1);
  return limit;
}

}  // namespace

std::vector<std::string> Migrations(const SqlDialect& dialect) {
  // A step a database does not need still counts as one.
  const auto or_nothing = [](const std::string& step) { return step.empty() ? std::string("SELECT 0") : step; };
  return {
      // 0 -> 1: every submission, and the best of each machine and processor name.
      "CREATE TABLE submission (id " + dialect.submission_id +
          ", machine_hash TEXT, speed INTEGER NOT NULL, cpu_name TEXT NOT NULL, vendor TEXT NOT NULL, "
          "speed_published TEXT NOT NULL, signature TEXT NOT NULL, version TEXT NOT NULL, submitted_at BIGINT NOT NULL);"
          "CREATE TABLE best (group_key TEXT PRIMARY KEY, submission_id BIGINT NOT NULL, speed INTEGER NOT NULL, "
          "cpu_name TEXT NOT NULL, name_folded TEXT NOT NULL, vendor TEXT NOT NULL, speed_published TEXT NOT NULL, "
          "signature TEXT NOT NULL, submitted_at BIGINT NOT NULL);"
          "CREATE INDEX best_by_speed ON best (speed DESC, submitted_at, submission_id);"
          "CREATE INDEX best_by_vendor ON best (vendor, speed DESC)",
      // 1 -> 2: the speed counts, the vendor index in the table's order, and
      // an index for finding a part of a name.
      dialect.search_index_step + CountTables(dialect),
      // 2 -> 3: public result ids, plausibility marks and processor figures
      // (filled by the store after the step).
      ProcessorTables(),
      // 3 -> 4: the counts as each database keeps them best.
      or_nothing(dialect.counts_table_step),
      // 4 -> 5: each scope's total, where it is kept.
      dialect.keeps_scope_totals ? std::string("CREATE TABLE scope_total (scope TEXT PRIMARY KEY, machines BIGINT "
                                               "NOT NULL) WITHOUT ROWID;") +
                                       kFillScopeTotals
                                 : or_nothing(""),
      // 5 -> 6: the bands of the counts.
      FillBands(),
      // 6 -> 7: each name and vendor as sent beside the form it is grouped by
      // (filled by the store after the step).
      "ALTER TABLE submission ADD COLUMN name_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE submission ADD COLUMN vendor_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE best ADD COLUMN name_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE best ADD COLUMN vendor_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE processor ADD COLUMN name_sent TEXT NOT NULL DEFAULT '';"
      "ALTER TABLE processor ADD COLUMN vendor_sent TEXT NOT NULL DEFAULT ''",
  };
}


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

std::string ScopeTotal(const SqlDialect& dialect) {
  if (dialect.keeps_scope_totals) return "SELECT COALESCE((SELECT machines FROM scope_total WHERE scope = $1), 0)";
  return "SELECT CAST(COALESCE(SUM(machines), 0) AS BIGINT) FROM speed_count WHERE scope = $1";
}

std::vector<std::string> RebuildScopeTotals(const SqlDialect& dialect) {
  // The totals first: they are the scopes' own, not their bands'.
  if (!dialect.keeps_scope_totals) return {FillBands()};
  return {"DELETE FROM scope_total", kFillScopeTotals, FillBands()};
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

std::string InsertBestOfLastSubmission(const SqlDialect& dialect) {
  return std::string("INSERT INTO best (") + kBestRowColumns + ") SELECT " + GroupOfSubmission("") +
         ", id, speed, cpu_name, $1, vendor, speed_published, signature, submitted_at, public_id, plausible, reason, "
         "0, name_sent, vendor_sent FROM submission WHERE id = " +
         dialect.last_submission_id + " ON CONFLICT (group_key) DO NOTHING RETURNING speed";
}

std::string LockBestOfGroup(const SqlDialect& dialect) {
  return "SELECT speed, vendor, plausible_speed FROM best WHERE group_key = $1" + dialect.row_lock;
}

std::string PageOfAll() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE speed <= $1" + kTableOrder + " LIMIT $2 OFFSET $3";
}

std::string PageOfVendor() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE vendor = $1 AND speed <= $2" + kTableOrder +
         " LIMIT $3 OFFSET $4";
}

bool IndexCanSearch(Dialect dialect, const std::string& folded) {
  if (!IsSqlite(dialect)) return true;  // pg_trgm answers any pattern, and the planner chooses
  std::size_t characters = 0;
  for (const char c : folded) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters >= 3;  // the trigram index cannot find less than three characters
}

std::string SearchTerm(Dialect dialect, bool indexed, const std::string& folded) {
  if (!indexed) return folded;
  std::string term = IsSqlite(dialect) ? "\"" : "%";
  for (const char c : folded) {
    if (IsSqlite(dialect) && c == '"') term += '"';                      // a phrase, quotes doubled
    if (!IsSqlite(dialect) && (c == '%' || c == '_' || c == '\\')) term += '\\';  // LIKE's own characters
    term += c;
  }
  return term + (IsSqlite(dialect) ? "\"" : "%");
}

std::string CountSearch(Dialect dialect, SearchForm form) {
  return "SELECT COUNT(*) FROM (SELECT 1 FROM " + SearchSource(dialect, form) + " WHERE " +
         SearchCondition(dialect, form) + Limit(form, false) + ") m";
}

std::string CountTermInIndex(Dialect dialect) {
  if (IsSqlite(dialect))
    return "SELECT COUNT(*) FROM (SELECT rowid FROM best_search WHERE best_search MATCH $1 LIMIT $2) m";
  return CountSearch(dialect, {true, false});
}

std::string PageOfSearchWithin(Dialect dialect, bool by_vendor) {
  const int lowest = by_vendor ? 3 : 2;
  const std::string matches = IsSqlite(dialect) ? "instr(name_folded, $1) > 0" : "strpos(name_folded, $1) > 0";
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE " + (by_vendor ? "vendor = $2 AND " : "") +
         "speed >= $" + std::to_string(lowest) + " AND " + matches + kTableOrder + " LIMIT $" +
         std::to_string(lowest + 1) + " OFFSET $" + std::to_string(lowest + 2);
}

std::string PageOfSearch(Dialect dialect, SearchForm form) {
  // PostgreSQL would rather walk the speed order for a page of a term it
  // guesses common, reading most of the table for names that sit low in it;
  // the fence makes it take the index's matches and sort them.
  if (form.indexed && !IsSqlite(dialect))
    return std::string("WITH m AS MATERIALIZED (SELECT ") + kRowColumns + ", submission_id FROM best WHERE " +
           SearchCondition(dialect, form) + ") SELECT " + kRowColumns + " FROM m" + kTableOrder + Limit(form, true);
  return std::string("SELECT ") + kRowColumns + " FROM " + SearchSource(dialect, form) + " WHERE " +
         SearchCondition(dialect, form) + kTableOrder + Limit(form, true);
}

std::string GroupOfSubmission(const std::string& table) {
  const std::string of = table.empty() ? "" : table + ".";
  return "CASE WHEN " + of + "machine_hash IS NULL THEN '#' || " + of + "id ELSE " + of + "machine_hash || '\n' || " +
         of + "cpu_name END";
}

std::vector<std::string> Rebuild(const SqlDialect& dialect) {
  std::vector<std::string> steps{"DELETE FROM speed_count", "DELETE FROM best"};
  if (!dialect.empty_search_index.empty()) steps.push_back(dialect.empty_search_index);
  // A group's best is its fastest submission, the earliest of equals; it
  // shows that submission's public id and mark, and carries the group's best
  // plausible speed.
  steps.push_back(std::string("INSERT INTO best (") + kBestRowColumns + ") " + dialect.best_rows);
  return steps;
}

std::vector<std::string> RebuildCounts() {
  return {"INSERT INTO speed_count (scope, speed, machines) SELECT 'all', speed, COUNT(*) FROM best GROUP BY speed",
          "INSERT INTO speed_count (scope, speed, machines) SELECT 'vendor:' || vendor, speed, COUNT(*) FROM best "
          "GROUP BY vendor, speed"};
}

}  // namespace korvex::site::sql
