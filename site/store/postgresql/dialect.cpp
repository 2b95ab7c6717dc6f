// PostgreSQL's part of the store's SQL (see dialect.h).

#include "site/store/dialect.h"
#include "site/store/submission_sql.h"

namespace korvex::site {
namespace {

// PostgreSQL sorts the submissions whole in their groups' order faster than
// it looks the best ones up. Its lower() follows the database's locale, so
// names are folded by translate() to ASCII letters alone, as SearchFold does.
std::string BestRows() {
  const std::string order = "PARTITION BY group_key ORDER BY speed DESC, id";
  return "SELECT group_key, id, speed, cpu_name, "
         "translate(cpu_name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'), vendor, "
         "speed_published, signature, submitted_at, public_id, plausible, reason, COALESCE(plausible_speed, 0), "
         "name_sent, vendor_sent "
         "FROM (SELECT g.*, ROW_NUMBER() OVER (" +
         order + ") AS n, MAX(CASE WHEN plausible = 1 THEN speed END) OVER (" + order +
         " ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS plausible_speed FROM (SELECT submission.*, " +
         sql::GroupOfSubmission("submission") + " AS group_key FROM submission) g) r WHERE n = 1";
}

SqlDialect Make() {
  SqlDialect d;
  d.submission_id = "BIGSERIAL PRIMARY KEY";
  d.search_index_step =
      "CREATE EXTENSION IF NOT EXISTS pg_trgm;"
      "CREATE INDEX best_by_name ON best USING gin (name_folded gin_trgm_ops);"
      "DROP INDEX best_by_vendor;"
      "CREATE INDEX best_by_vendor ON best (vendor, speed DESC, submitted_at, submission_id);";
  d.counts_table_step = "";  // the heap table stays
  d.scope_totals_table = "";  // summed from the counts
  d.byte_order = " COLLATE \"C\"";
  d.processor_name_key_step = "ALTER TABLE processor DROP CONSTRAINT IF EXISTS processor_cpu_name_key";
  d.commits_together = false;
  // Any constant all site processes agree on. The upgrade's own notices
  // ("relation ... already exists, skipping" on every start) are kept out of
  // the log for the rest of its transaction; warnings still reach it.
  d.migration_lock =
      "SELECT 0 FROM (SELECT pg_advisory_xact_lock(1265594998), set_config('client_min_messages', 'warning', true)) l";
  d.secondary_indexes =
      "SELECT i.relname, pg_get_indexdef(i.oid) FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
      "WHERE x.indrelid = CAST(CAST($1 AS TEXT) AS regclass) "
      "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = x.indexrelid)";
  // currval is volatile: read once, in a subquery, so that the submission is
  // found by its key rather than by a scan.
  d.last_submission_id = "(SELECT currval('submission_id_seq'))";
  d.row_lock = " FOR UPDATE";
  d.best_rows = BestRows();
  d.search = sql::PostgresqlSearch();
  return d;
}

}  // namespace

const SqlDialect& PostgresqlDialect() {
  static const SqlDialect dialect = Make();
  return dialect;
}

}  // namespace korvex::site
