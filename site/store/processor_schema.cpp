/*
 * Builds the SQL text for the processor tables, their counts and the reads on them; nothing is
 * executed here. ProcessorCounts reads the best and processor rows, so those must be filled before
 * its statements run. Where the databases differ, IsSqlite picks the text, and a dialect other
 * than SQLite gets PostgreSQL's.
 */
#include "site/store/processor_schema.h"

namespace korvex::site::sql {
namespace {

bool IsSqlite(Dialect dialect) { return dialect == Dialect::kSqlite; }

}  // namespace

std::string ProcessorTables() {
  // Tables may already hold rows, so each NOT NULL column added has a default. public_id and
  // delete_hash start as NULL, which a unique index accepts many times, so their indexes can be
  // built before any id is filled in.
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

std::string FillResultIds(Dialect dialect) {
  // 128 random bits on SQLite; PostgreSQL's random UUID holds 122.
  const char* random =
      IsSqlite(dialect) ? "lower(hex(randomblob(16)))" : "replace(CAST(gen_random_uuid() AS TEXT), '-', '')";
  // Both expressions give 32 lowercase hex digits, a fresh value for each row; ids already given
  // are kept.
  return std::string("UPDATE submission SET public_id = ") + random + " WHERE public_id IS NULL";
}

std::string LockedBest(Dialect dialect) {
  // PostgreSQL holds the row lock until the transaction ends, so the group's best cannot change
  // between this read and a following update. SQLite has no such clause and admits one writer at a
  // time.
  return std::string("SELECT submission_id, speed, vendor, plausible_speed FROM best WHERE group_key = $1") +
         (IsSqlite(dialect) ? "" : " FOR UPDATE");
}

std::string PageOfProcessor() {
  // submission_id settles equal speeds and times, so pages of an unchanged table neither repeat
  // nor skip a row: limit 50, offset 100 gives rows 101 to 150.
  return "SELECT speed, name_sent, speed_published, vendor_sent, signature, submitted_at, result_id, plausible, "
         "reason FROM best WHERE cpu_name = $1 ORDER BY speed DESC, submitted_at, submission_id LIMIT $2 OFFSET $3";
}

std::string FastestProcessors(Dialect dialect) {
  const char* scope = IsSqlite(dialect) ? "'cpu:' || p.id" : "('cpu:' || p.id) COLLATE \"C\"";
  // MAX is NULL for a processor without counts, and the outer WHERE drops it before the limit
  // applies.
  return std::string("SELECT name_sent, best FROM (SELECT p.cpu_name, p.name_sent, (SELECT MAX(speed) FROM speed_count WHERE scope = ") +
         scope + ") AS best FROM processor p) AS named WHERE best IS NOT NULL ORDER BY best DESC, cpu_name LIMIT $1";
}

// The third statement sums what the second inserted, so their order matters: 2 machines at speed
// 500 under one processor and 3 under another give 5 under 'plausible'. In ASCII ';' follows ':',
// so the range covers the scopes that start with 'cpu:'.
std::vector<std::string> ProcessorCounts() {
  // Grouped rather than DISTINCT: the pairs come sorted, in the order of the
  // signatures' key.
  return {"INSERT INTO processor_signature (processor_id, signature) SELECT p.id, s.signature "
          "FROM submission s JOIN processor p ON p.cpu_name = s.cpu_name GROUP BY p.id, s.signature",
          "INSERT INTO speed_count (scope, speed, machines) SELECT 'cpu:' || p.id, b.plausible_speed, COUNT(*) "
          "FROM best b JOIN processor p ON p.cpu_name = b.cpu_name WHERE b.plausible_speed > 0 "
          "GROUP BY p.id, b.plausible_speed",
          // Every machine with a plausible speed is in one processor's counts.
          "INSERT INTO speed_count (scope, speed, machines) SELECT 'plausible', speed, SUM(machines) FROM speed_count "
          "WHERE scope >= 'cpu:' AND scope < 'cpu;' GROUP BY speed"};
}

}  // namespace korvex::site::sql
