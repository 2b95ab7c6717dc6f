/*
 * Recomputes derived data from the stored submissions within the caller's transaction.
 * KeepSentNames has to come before CompleteSubmissions where the sent names were not yet kept
 * apart, since the marks are made from those columns; RebuildTables then relies on both.
 */
#include "site/store/rebuild.h"

#include <map>

#include "site/core/comparable_name.h"
#include "site/core/public_id.h"
#include "site/core/submission_record.h"
#include "site/store/chunked_read.h"
#include "site/store/columns.h"
#include "site/store/count_sql.h"
#include "site/store/rebuild_sql.h"
#include "site/store/record_sql.h"
#include "site/store/search.h"

namespace korvex::site {
namespace {

// The processor rows and the counts over plausible speeds, after the best
// rows and the other counts are rebuilt.
void RebuildProcessorFigures(db::Transaction& t) {
  t.Execute(sql::kClearProcessors);
  std::map<std::string, std::int64_t> best_rows;
  for (const auto& name : db::Decoded(t.Query(sql::kBestRowsByName), sql::DecodeBestRowsOfName))
    best_rows[name.cpu_name] = name.rows;
  for (const auto& p : db::Decoded(t.Query(sql::kProcessorNames), sql::DecodeProcessorName)) {
    // A name without best rows is missing from the map, and operator[] then yields 0.
    t.Query(sql::kInsertProcessor, {ProcessorId(p.cpu_name), p.cpu_name, SearchFold(p.cpu_name), p.vendor, p.first_at,
                                    p.latest_at, best_rows[p.cpu_name], p.name_sent, p.vendor_sent});
  }
  // These statements join on the processor rows, so they run after the inserts.
  for (const auto& step : sql::ProcessorCounts()) t.Execute(step);
}

}  // namespace

void CompleteSubmissions(db::Transaction& t) {
  ReadInChunks(t, sql::kUnmarkedAfter, sql::DecodeSubmission, [&t](const sql::SubmissionRow& s) {
    const SubmissionRecord r = RecordOf(s.sent);
    // A submission that lacks only one of the two is still read; kMark keeps an existing public id
    // but writes the plausibility anew.
    t.Send(sql::kMark, {s.id, r.result_id, std::int64_t{r.plausibility.plausible ? 1 : 0}, r.plausibility.reason});
  });
}

void KeepSentNames(db::Transaction& t) {
  ReadInChunks(t, sql::kNamesAfter, sql::DecodeNames, [&t](const sql::NamesOfSubmission& n) {
    // The update reads the old row on its right-hand sides, so the sent names are saved as they
    // are replaced. A second run would save the comparable forms over them.
    t.Query(sql::kCompareNames, {n.id, ComparableName(n.cpu_name), ComparableName(n.vendor)});
  });
}

void RebuildTables(db::Transaction& t, const SqlDialect& dialect,
                   const std::vector<sql::SecondaryIndex>& dropped_best_indexes) {
  for (const auto& step : sql::Rebuild(dialect)) t.Execute(step);
  for (const auto& index : dropped_best_indexes) t.Execute(index.statement);
  for (const auto& step : sql::RebuildCounts()) t.Execute(step);
  RebuildNameBands(t);
  RebuildProcessorFigures(t);
  // Comes last, when the processor scopes have also been added to speed_count.
  for (const auto& step : sql::RebuildScopeTotals(dialect)) t.Execute(step);
}

}  // namespace korvex::site
