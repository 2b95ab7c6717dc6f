#pragma once
// What the store's SQL says differently on each database. Each database's
// folder fills one of these (sqlite/dialect.cpp, postgresql/dialect.cpp) and
// its driver hands it to the store; every statement both say alike is
// written once, beside the store's other statements, and asks the dialect
// only for its part.

#include <string>

#include "site/store/search_sql.h"

namespace korvex::site {

struct SqlDialect {
  // The schema's steps that differ (sql::Migrations puts them in order):
  // the type of submission.id, a number the database gives each new row;
  std::string submission_id;
  // 1 -> 2: the best rows' substring index and the vendor index in the
  // table's order;
  std::string search_index_step;
  // 3 -> 4: the counts table as this database keeps it best (empty when it
  // stays as it was made).
  std::string counts_table_step;
  // 4 -> 5: the table of each scope's total (`scope_total`), changed with
  // its counts; empty where the totals are not kept. Where the database has
  // one writer the row costs nothing but a write; where writers run in
  // parallel, a total row that every new machine's transaction held until
  // its commit would make them wait in line, so there the counts are summed.
  std::string scope_totals_table;
  bool keeps_scope_totals() const { return !scope_totals_table.empty(); }
  // Added to a scope's type or expression so that scopes compare byte by
  // byte: "vendor:" ... "vendor;" then holds every vendor.
  std::string byte_order;
  // 8 -> 9: drops the processors' unique name, which their id (the name's
  // hash) already keeps unique; empty where it stays. Where writers run in
  // parallel, two first submissions of a new name insert its row together,
  // and the insert settles a conflict on the id alone: the other key then
  // fails one of them.
  std::string processor_name_key_step;
  // Whether submissions arriving together are written in one transaction:
  // with one writer they lose nothing but syncs; with parallel commits, one
  // transaction holding several submissions' count rows could wait in a
  // circle with another process's.
  bool commits_together = false;
  // Makes processes starting together upgrade the schema once, and keeps
  // the upgrade's notices of steps already taken out of the log.
  std::string migration_lock;
  // $1 `submission` or `best`: the name and the creating statement of each
  // of its indexes that a bulk load may drop and build again afterwards.
  std::string secondary_indexes;
  // The id of the submission this connection inserted last, as an
  // expression read once per statement.
  std::string last_submission_id;
  // Added to a SELECT so that its rows stay locked until the transaction
  // ends (empty where a writer already holds the whole database).
  std::string row_lock;
  // Every group's best row, with the columns of sql::kBestRowColumns.
  std::string best_rows;
  // The name search's statements (search_sql.h).
  sql::SearchStatements search;
};

const SqlDialect& SqliteDialect();
const SqlDialect& PostgresqlDialect();

}  // namespace korvex::site
