#include "site/store/schema.h"

#include "site/store/count_sql.h"
#include "site/store/page_sql.h"

namespace korvex::site::sql {
namespace {

// The speed counts, filled from the best rows there are.
std::string CountTables(const SqlDialect& dialect) {
  std::string sql = "CREATE TABLE speed_count (scope TEXT" + dialect.byte_order +
                    " NOT NULL, speed INTEGER NOT NULL, machines BIGINT NOT NULL, PRIMARY KEY (scope, speed))";
  for (const auto& step : RebuildCounts()) sql += ";" + step;
  return sql;
}

// Public result ids, plausibility marks and processor figures (filled by the
// store after the step).
std::string ProcessorTables() {
  return "ALTER TABLE submission ADD COLUMN public_id TEXT;"
         "ALTER TABLE submission ADD COLUMN plausible INTEGER NOT NULL DEFAULT -1;"
         "ALTER TABLE submission ADD COLUMN reason TEXT NOT NULL DEFAULT '';"
         "ALTER TABLE submission ADD COLUMN delete_hash TEXT;"
         "CREATE UNIQUE INDEX submission_by_public_id ON submission (public_id);"
         "CREATE UNIQUE INDEX submission_by_delete_hash ON submission (delete_hash);"
         "CREATE INDEX submission_by_machine ON submission (machine_hash, cpu_name, speed DESC, id);"
         "CREATE INDEX submission_by_name ON submission (cpu_name, submitted_at);"
         "ALTER TABLE best ADD COLUMN result_id TEXT NOT NULL DEFAULT '';"
         "ALTER TABLE best ADD COLUMN plausible INTEGER NOT NULL DEFAULT 1;"
         "ALTER TABLE best ADD COLUMN reason TEXT NOT NULL DEFAULT '';"
         "ALTER TABLE best ADD COLUMN plausible_speed INTEGER NOT NULL DEFAULT 0;"
         "CREATE INDEX best_by_cpu_name ON best (cpu_name, speed DESC, submitted_at, submission_id);"
         "CREATE TABLE processor (id TEXT PRIMARY KEY, cpu_name TEXT NOT NULL UNIQUE, name_folded TEXT NOT NULL, "
         "vendor TEXT NOT NULL, first_at BIGINT NOT NULL, latest_at BIGINT NOT NULL, best_rows BIGINT NOT NULL);"
         "CREATE TABLE processor_signature (processor_id TEXT NOT NULL, signature TEXT NOT NULL, "
         "PRIMARY KEY (processor_id, signature))";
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
      dialect.keeps_scope_totals() ? dialect.scope_totals_table + ";" + FillScopeTotals() : or_nothing(""),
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
      // 7 -> 8: each name's best rows per band, which the search counts.
      dialect.search.name_zone_table,
      // 8 -> 9: the processors keyed by their id alone, where it matters.
      or_nothing(dialect.processor_name_key_step),
  };
}

SecondaryIndex DecodeSecondaryIndex(db::Columns& c) { return {.name = c.Text(), .statement = c.Text()}; }

}  // namespace korvex::site::sql
