/*
 * Reads processors and submissions back as the facts the rest of the site uses. A processor takes
 * three statements, whose rows ProcessorFromRows joins; the full listings go through ReadInChunks
 * and hand over one row at a time.
 */
#include "site/store/record_reads.h"

#include <algorithm>

#include "site/store/chunked_read.h"
#include "site/store/columns.h"
#include "site/store/count_sql.h"
#include "site/store/record_sql.h"
#include "site/store/scopes.h"

namespace korvex::site {

std::vector<db::Statement> ProcessorStatements(const std::string& id) {
  // ProcessorFromRows finds the rows by position, so this order must match its indexes 0, 1 and 2.
  return {{sql::kProcessor, {id}}, {sql::kSignaturesOf, {id}}, {sql::kCountsOfScope, {sql::ProcessorScope(id)}}};
}

// `rows` holds the rows of ProcessorStatements' three statements.
std::optional<ProcessorFacts> ProcessorFromRows(const std::string& id, const db::Rows* rows) {
  auto p = db::First(rows[0], sql::DecodeProcessor);
  // Without a processor row the id is unknown, and the other two results are ignored.
  if (!p) return std::nullopt;
  p->id = id;
  p->signatures = db::Decoded(rows[1], [](db::Columns& c) { return c.Text(); });
  p->speeds = db::Decoded(rows[2], sql::DecodeSpeedCount);
  // kCountsOfScope returns its rows unordered; they are put in ascending speed here.
  std::sort(p->speeds.begin(), p->speeds.end(), [](const auto& a, const auto& b) { return a.speed < b.speed; });
  return p;
}

std::optional<ProcessorFacts> ReadProcessor(db::Transaction& t, const std::string& id) {
  const auto rows = t.QueryEach(ProcessorStatements(id));
  return ProcessorFromRows(id, rows.data());
}

std::optional<ResultFacts> ReadResult(db::Transaction& t, const std::string& id) {
  return db::First(t.Query(sql::Result(), {id}), sql::DecodeResult);
}

void ReadEveryResult(db::Transaction& t,
                     const std::function<void(const std::string& machine_hash, const ResultFacts& result)>& row) {
  // A submission without a machine hash reaches the callback with an empty string, whereas
  // ReadEverySubmission passes nullopt.
  ReadInChunks(t, sql::ResultsAfter(), sql::DecodePublished,
               [&](const sql::PublishedRow& r) { row(r.machine_hash, r.result); });
}

void ReadEverySubmission(db::Transaction& t, const std::function<void(const NewScore&)>& row) {
  ReadInChunks(t, sql::kSubmissionsAfter, sql::DecodeSubmission, [&](const sql::SubmissionRow& r) { row(r.sent); });
}

}  // namespace korvex::site
