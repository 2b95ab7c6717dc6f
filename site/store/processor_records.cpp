/*
 * Keeps processor rows, plausibility marks and the counts over plausible speeds in step with the
 * submissions, and reads processor and result facts back. It works inside a transaction the caller
 * passes in and never commits it, so a thrown error leaves the outcome to the caller. Adding and
 * deleting adjust the counts by differences, which stay right only if the old speeds are known
 * exactly; the rebuild starts afresh instead. Walks over whole tables go in chunks, with the last
 * id read as the cursor.
 */
#include "site/store/processor_records.h"

#include <algorithm>
#include <map>

#include "site/core/plausibility.h"
#include "site/core/public_id.h"
#include "site/store/processor_schema.h"
#include "site/store/schema.h"
#include "site/store/search.h"
#include "site/store/speed_counts.h"
#include "site/store/store_error.h"

namespace korvex::site {
namespace {

using db::Integer;
using db::Single;
using db::Text;
using db::Value;

// Both chunk sizes also serve as the end test of their loops: a chunk with fewer rows than this is
// the last.
constexpr std::int64_t kJudgeChunk = 10000;
constexpr std::int64_t kPublishChunk = 10000;

// Reads nine consecutive columns from `first` on, so a query may put its own columns before them:
// ReadResult starts at 0, ReadEveryResult at 2. The order of the columns must match the fields of
// ResultFacts.
ResultFacts ResultOf(const db::Row& r, std::size_t first) {
  const auto at = [&](std::size_t i) -> const Value& { return r[first + i]; };
  return ResultFacts{Text(at(0)),    static_cast<int>(Integer(at(1))), Text(at(2)),        Text(at(3)), Text(at(4)),
                     Text(at(5)),    Integer(at(6)),                    Integer(at(7)) == 1, Text(at(8))};
}

std::string ProcessorScope(const std::string& id) { return sql::kProcessorScopePrefix + id; }

}  // namespace

// Touches no database: it only fills in the marks and the fresh id and token.
void MarkNewSubmission(const NewScore& s, Stored& stored) {
  const Plausibility judged = JudgePlausibility(s.speed, s.cpu_name, s.vendor, s.signature);
  stored.result_id = NewResultId();
  stored.plausible = judged.plausible;
  stored.reason = judged.reason;
  stored.delete_token = NewDeleteToken();
}

void RecordSubmissionFacts(db::Transaction& t, db::Dialect dialect, const NewScore& s, const NewScore& sent,
                           const std::string& group, bool new_row, std::int64_t old_plausible_speed, bool plausible) {
  const std::string processor = ProcessorId(s.cpu_name);
  // The figures count a machine once, at its best plausible speed. The
  // scopes here never meet the table's own.
  const std::int64_t old_speed = old_plausible_speed;
  // A tie changes nothing. If 700 beats 500, both scopes lose one at 500 and gain one at 700; with
  // an old speed of 0 there is no earlier entry to take away, so they only gain.
  if (plausible && s.speed > old_speed) {
    t.Send(sql::kSetPlausibleSpeed, {group, s.speed});
    CountChanges changes;
    for (const std::string& scope : {ProcessorScope(processor), std::string(sql::kScopePlausible)}) {
      if (old_speed > 0) changes[{scope, old_speed}] -= 1;
      changes[{scope, s.speed}] += 1;
    }
    ApplyCountChanges(t, dialect, changes);
  }
  // The processor's row last, as a deletion changes it: every submission
  // of a name changes that one row, and on PostgreSQL holds it until its
  // commit, so it is taken as late as can be; and two transactions that
  // take the counts and the processor in one order never wait in a circle.
  t.Send(sql::kRecordProcessor, {processor, s.cpu_name, SearchFold(s.cpu_name), s.vendor, s.submitted_at,
                                 std::int64_t{new_row ? 1 : 0}, sent.cpu_name, sent.vendor});
  t.Send(sql::kRecordSignature, {processor, s.signature});
}

// Only implausible submissions are marked one by one; the others are marked together by a single
// statement at the end.
void CompleteSubmissions(db::Transaction& t, db::Dialect dialect) {
  t.Execute(sql::FillResultIds(dialect));
  for (std::int64_t after = 0;;) {
    const auto chunk = t.Query(sql::kUnjudgedAfter, {after, kJudgeChunk});
    for (const auto& r : chunk) {
      // Plausible rows stay unmarked during the loop, so it is this cursor that moves past them;
      // without it the same chunk could come back for ever.
      after = Integer(r[0]);
      const Plausibility judged =
          JudgePlausibility(static_cast<int>(Integer(r[1])), Text(r[2]), Text(r[3]), Text(r[4]));
      if (!judged.plausible) t.Query(sql::kJudge, {after, std::int64_t{0}, judged.reason});
    }
    if (static_cast<std::int64_t>(chunk.size()) < kJudgeChunk) break;
  }
  // Has to follow the loop, which finds its work by the missing marks.
  t.Execute(sql::kJudgeRestPlausible);
}

void RebuildProcessorFigures(db::Transaction& t) {
  t.Execute(sql::kClearProcessors);
  std::map<std::string, std::int64_t> best_rows;
  // Collected first so that each processor is inserted with its number; a name absent here gets 0
  // from the map's operator[].
  for (const auto& r : t.Query(sql::kBestRowsByName)) best_rows[Text(r[0])] = Integer(r[1]);
  for (const auto& r : t.Query(sql::kProcessorNames)) {
    const std::string name = Text(r[0]);
    t.Query(sql::kInsertProcessor,
            {ProcessorId(name), name, SearchFold(name), r[3], r[1], r[2], best_rows[name], r[4], r[5]});
  }
  for (const auto& step : sql::ProcessorCounts()) t.Execute(step);
}

std::optional<Deletable> FindDeletable(db::Transaction& t, const std::string& token_hash) {
  const auto rows = t.Query(sql::kSubmissionOfToken, {token_hash});
  if (rows.empty()) return std::nullopt;
  return Deletable{Integer(rows[0][0]), Text(rows[0][1]), Text(rows[0][2]), Text(rows[0][3]), Text(rows[0][4])};
}

// Three cases for the table's counts: the group is left empty, its shown row was the deleted one,
// or another row was deleted and they stay as they are.
void DeleteSubmission(db::Transaction& t, db::Dialect dialect, const Deletable& d, const std::string& group) {
  const auto best = t.Query(sql::LockedBest(dialect), {group});
  if (best.empty()) throw StoreError("the best row of a group vanished");
  // The old values are taken before anything changes, since they say which counts to lower.
  const std::int64_t shown = Integer(best[0][0]);
  const std::int64_t old_speed = Integer(best[0][1]);
  const std::string old_vendor = Text(best[0][2]);
  const std::int64_t old_plausible = Integer(best[0][3]);
  t.Query(sql::kDeleteSubmission, {d.id});

  db::Rows next;
  std::int64_t new_plausible = 0;
  // Without a machine hash no other submission is looked for: `next` stays empty and the group's
  // best row is dropped.
  if (!d.machine_hash.empty()) {
    next = t.Query(sql::kGroupBest, {d.machine_hash, d.cpu_name});
    new_plausible = Integer(Single(t.Query(sql::kGroupBestPlausible, {d.machine_hash, d.cpu_name})));
  }
  // The table's counts first, then the figures', as Add does.
  CountChanges table;
  CountChanges figures;
  NameBandChanges name_bands;
  // One row counts in three places, which have to move together: all speeds, its vendor's speeds
  // and its name's band.
  const auto move_row = [&](const std::string& vendor, std::int64_t speed, std::int64_t change) {
    table[{sql::kScopeAll, speed}] += change;
    table[{sql::kVendorScopePrefix + vendor, speed}] += change;
    CountNameBand(name_bands, d.cpu_name, vendor, speed, change);
  };
  const std::string processor = ProcessorId(d.cpu_name);
  std::int64_t best_rows = 0;
  if (next.empty()) {
    t.Query(sql::kDropBest, {group});
    move_row(old_vendor, old_speed, -1);
    // A change, not a total: a replaced best row leaves the number for this name as it was, so it
    // stays 0 there.
    best_rows = -1;
  } else if (shown == d.id) {
    const auto& r = next[0];
    t.Query(sql::kReplaceBest, {group, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10]});
    // The vendor may differ between the two rows, so each is counted under its own. Deleting 700
    // with 500 next takes one at 700 and adds one at 500.
    move_row(old_vendor, old_speed, -1);
    move_row(Text(r[2]), Integer(r[1]), +1);
  }
  // Checked apart from the shown row, because the best plausible submission need not be the shown
  // one. With an implausible 900 shown, deleting a plausible 500 above a 400 leaves the table
  // alone and moves the figures from 500 to 400.
  if (new_plausible != old_plausible) {
    // With nothing left in the group its best row is already gone, so there is no speed to set.
    if (!next.empty()) t.Query(sql::kSetPlausibleSpeed, {group, new_plausible});
    for (const std::string& scope : {ProcessorScope(processor), std::string(sql::kScopePlausible)}) {
      if (old_plausible > 0) figures[{scope, old_plausible}] -= 1;
      if (new_plausible > 0) figures[{scope, new_plausible}] += 1;
    }
  }
  ApplyCountChanges(t, dialect, table);
  ApplyNameBandChanges(t, name_bands);
  ApplyCountChanges(t, dialect, figures);

  // Read after the deletion, so a zero means that no submission of this name is left.
  const auto times = t.Query(sql::kNameTimes, {d.cpu_name});
  if (Integer(times[0][0]) == 0) {
    t.Query(sql::kDropProcessor, {processor});
    t.Query(sql::kDropSignatures, {processor});
  } else {
    t.Query(sql::kUpdateProcessor, {processor, times[0][1], times[0][2], best_rows});
    // The signature goes only when no remaining submission of the name carries it.
    if (Integer(Single(t.Query(sql::kSignatureRemains, {d.cpu_name, d.signature}))) == 0)
      t.Query(sql::kDropSignature, {processor, d.signature});
  }
}

std::vector<db::Statement> ProcessorStatements(const std::string& id) {
  // ProcessorFromRows reads the results by position, so the order here must not change alone.
  return {{sql::kProcessor, {id}}, {sql::kSignaturesOf, {id}}, {sql::kCountsOfScope, {ProcessorScope(id)}}};
}

// `rows` holds the rows of ProcessorStatements' three statements.
std::optional<ProcessorFacts> ProcessorFromRows(const std::string& id, const db::Rows* rows) {
  const db::Rows& processor = rows[0];
  // No processor row means an unknown id; the other two results are then ignored.
  if (processor.empty()) return std::nullopt;
  const db::Row& r = processor[0];
  ProcessorFacts p{id, Text(r[0]), Text(r[1]), {}, Integer(r[2]), Integer(r[3]), Integer(r[4]), {}};
  for (const auto& s : rows[1]) p.signatures.push_back(Text(s[0]));
  for (const auto& c : rows[2]) p.speeds.push_back({static_cast<int>(Integer(c[0])), Integer(c[1])});
  std::sort(p.speeds.begin(), p.speeds.end(), [](const auto& a, const auto& b) { return a.speed < b.speed; });
  return p;
}

std::optional<ProcessorFacts> ReadProcessor(db::Transaction& t, const std::string& id) {
  const auto rows = t.QueryEach(ProcessorStatements(id));
  return ProcessorFromRows(id, rows.data());
}

std::optional<ResultFacts> ReadResult(db::Transaction& t, const std::string& id) {
  const auto rows = t.Query(sql::kResult, {id});
  if (rows.empty()) return std::nullopt;
  return ResultOf(rows[0], 0);
}

void ReadEveryResult(db::Transaction& t,
                     const std::function<void(const std::string& machine_hash, const ResultFacts& result)>& row) {
  for (std::int64_t after = 0;;) {
    const auto chunk = t.Query(sql::kResultsAfter, {after, kPublishChunk});
    for (const auto& r : chunk) {
      after = Integer(r[0]);
      // The callback runs while the transaction is open, and at most one chunk of rows is held at
      // a time.
      row(Text(r[1]), ResultOf(r, 2));
    }
    if (static_cast<std::int64_t>(chunk.size()) < kPublishChunk) break;
  }
}

}  // namespace korvex::site
