#pragma once
// The store's work for processor pages, result pages and plausibility marks,
// done inside the store's own transactions (see processor_schema.h).

#include <functional>
#include <optional>
#include <string>

#include "site/core/store.h"
#include "site/store/driver.h"

namespace korvex::site {

// In Add's transaction, once the submission is written with its marks and
// the group's best row is settled: its processor, the group's best plausible
// speed and the counts over it. `new_row` when the group's best row was made
// by this submission; `old_plausible_speed` the group's best plausible speed
// before it (0 for none). Needs no rows back.
void RecordSubmissionFacts(db::Transaction& t, const SqlDialect& dialect, const SubmissionRecord& record,
                           const std::string& group, bool new_row, std::int64_t old_plausible_speed);

// Gives every submission lacking them a public id and a plausibility mark,
// as an import's records get them.
void CompleteSubmissions(db::Transaction& t);
// Rebuilds the processor rows and the counts over plausible speeds, after
// the best rows and the other counts are rebuilt.
void RebuildProcessorFigures(db::Transaction& t);

// The submission a delete token's hash names.
struct Deletable {
  std::int64_t id = 0;
  std::string machine_hash;  // empty when none
  std::string cpu_name;
  std::string result_id;
  std::string signature;
};
std::optional<Deletable> FindDeletable(db::Transaction& t, const std::string& token_hash);
// Deletes it and recomputes its group's best row (`group` is its key), the
// counts and its processor's row.
void DeleteSubmission(db::Transaction& t, const SqlDialect& dialect, const Deletable& submission, const std::string& group);

std::optional<ProcessorFacts> ReadProcessor(db::Transaction& t, const std::string& id);
// The same read in parts, so that it can be sent with other statements: the
// statements, then the facts from their rows.
std::vector<db::Statement> ProcessorStatements(const std::string& id);
std::optional<ProcessorFacts> ProcessorFromRows(const std::string& id, const db::Rows* rows);
std::optional<ResultFacts> ReadResult(db::Transaction& t, const std::string& id);
// Every submission as published, oldest first, in pieces.
void ReadEveryResult(db::Transaction& t,
                     const std::function<void(const std::string& machine_hash, const ResultFacts& result)>& row);

}  // namespace korvex::site
