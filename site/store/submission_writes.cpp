#include "site/store/submission_writes.h"

#include "site/core/public_id.h"
#include "site/core/store_error.h"
#include "site/store/columns.h"
#include "site/store/search.h"
#include "site/store/speed_counts.h"

namespace korvex::site {
namespace {

using db::Integer;
using db::Single;

// A best row that comes or goes moves the table's counts and its name's
// bands, which the search counts, alike; they are applied in that order.
struct RowMoves {
  CountChanges counts;
  NameBandChanges name_bands;

  void Move(const std::string& name, const std::string& vendor, std::int64_t speed, std::int64_t change) {
    CountTableRow(counts, vendor, speed, change);
    CountNameBand(name_bands, name, vendor, speed, change);
  }
  void Apply(db::Transaction& t, const SqlDialect& dialect) const {
    ApplyCountChanges(t, dialect, counts);
    ApplyNameBandChanges(t, name_bands);
  }
};

// Once the submission is written and its group's best row is settled: its
// processor's row, the group's best plausible speed and the counts over it.
// `new_row` when the group's best row was made by this submission;
// `old_plausible_speed` the group's best plausible speed before it (0 for
// none). Needs no rows back.
void RecordProcessorFacts(db::Transaction& t, const SqlDialect& dialect, const SubmissionRecord& r,
                          const std::string& group, bool new_row, std::int64_t old_plausible_speed) {
  const NewScore& s = r.sent;
  const std::string processor = ProcessorId(r.cpu_name);
  if (r.plausibility.plausible && s.speed > old_plausible_speed) {
    t.Send(sql::kSetPlausibleSpeed, {group, s.speed});
    CountChanges changes;
    MovePlausibleSpeed(changes, processor, old_plausible_speed, s.speed);
    ApplyCountChanges(t, dialect, changes);
  }
  // The processor's row last, as a deletion changes it: every submission
  // of a name changes that one row, and on PostgreSQL holds it until its
  // commit, so it is taken as late as can be; and two transactions that
  // take the counts and the processor in one order never wait in a circle.
  t.Send(sql::kRecordProcessor, {processor, r.cpu_name, SearchFold(r.cpu_name), r.vendor, s.submitted_at,
                                 std::int64_t{new_row ? 1 : 0}, s.cpu_name, s.vendor});
  t.Send(sql::kRecordSignature, {processor, s.signature});
}

}  // namespace

Stored WriteSubmission(db::Transaction& t, const SqlDialect& dialect, const SubmissionRecord& r) {
  const NewScore& s = r.sent;
  Stored stored;
  RowMoves moves;
  // The submission and its group's best row in one round trip: the row is
  // made from the submission just written, or else found and locked (a
  // machine's group is known before its submission's id; a submission
  // without a machine stands alone, so its row is always made).
  const auto placed = t.QueryEach({{sql::kInsertSubmission, sql::InsertSubmissionParams(r)},
                                   {sql::InsertBestOfLastSubmission(dialect), {SearchFold(r.cpu_name)}},
                                   {sql::LockBestOfMachine(dialect), {s.machine_hash.value_or(""), r.cpu_name}}});
  stored.id = Integer(Single(placed.at(0)));
  stored.best_speed = s.speed;
  const auto made = db::First(placed.at(1), [](db::Columns& c) { return c.Text(); });
  std::int64_t old_plausible_speed = 0;
  std::string group;
  if (made) {
    group = *made;
    moves.Move(r.cpu_name, r.vendor, s.speed, +1);
  } else {
    const auto current = db::First(placed.at(2), sql::DecodeBestOfGroup);
    if (!current) throw StoreError("the best row of a group vanished");
    group = current->group;
    old_plausible_speed = current->plausible_speed;
    // Only a strictly faster score replaces the best, so an equal one sent
    // again keeps its earlier date and its place among equals.
    if (s.speed > current->speed) {
      t.Send(sql::kShowInBest, sql::ShowInBestParams(group, sql::BestShownOf(stored.id, r)));
      moves.Move(r.cpu_name, current->vendor, current->speed, -1);
      moves.Move(r.cpu_name, r.vendor, s.speed, +1);
    } else {
      stored.best_speed = static_cast<int>(current->speed);
    }
  }
  stored.own_best_faster = stored.best_speed > s.speed;
  stored.own_plausible_best_faster = old_plausible_speed > s.speed;
  moves.Apply(t, dialect);
  RecordProcessorFacts(t, dialect, r, group, made.has_value(), old_plausible_speed);
  return stored;
}

std::optional<sql::Deletable> FindDeletable(db::Transaction& t, const std::string& token_hash) {
  return db::First(t.Query(sql::SubmissionOfToken(), {token_hash}), sql::DecodeDeletable);
}

void DeleteSubmission(db::Transaction& t, const SqlDialect& dialect, const sql::Deletable& d) {
  const auto best = db::First(t.Query(sql::LockBestOfGroup(dialect), {d.group}), sql::DecodeBestOfGroup);
  if (!best) throw StoreError("the best row of a group vanished");
  t.Query(sql::kDeleteSubmission, {d.id});

  std::optional<sql::BestShown> next;
  std::int64_t new_plausible = 0;
  if (!d.machine_hash.empty()) {
    next = db::First(t.Query(sql::kGroupBest, {d.machine_hash, d.cpu_name}), sql::DecodeBestShown);
    new_plausible = Integer(Single(t.Query(sql::kGroupBestPlausible, {d.machine_hash, d.cpu_name})));
  }
  // The table's counts first, then the figures', as a submission does.
  RowMoves table;
  CountChanges figures;
  const std::string processor = ProcessorId(d.cpu_name);
  std::int64_t best_rows = 0;
  if (!next) {
    t.Query(sql::kDropBest, {d.group});
    table.Move(d.cpu_name, best->vendor, best->speed, -1);
    best_rows = -1;
  } else if (best->submission_id == d.id) {
    t.Query(sql::kShowInBest, sql::ShowInBestParams(d.group, *next));
    table.Move(d.cpu_name, best->vendor, best->speed, -1);
    table.Move(d.cpu_name, next->vendor, next->speed, +1);
  }
  if (new_plausible != best->plausible_speed) {
    if (next) t.Query(sql::kSetPlausibleSpeed, {d.group, new_plausible});
    MovePlausibleSpeed(figures, processor, best->plausible_speed, new_plausible);
  }
  table.Apply(t, dialect);
  ApplyCountChanges(t, dialect, figures);

  const auto times = db::First(t.Query(sql::kNameTimes, {d.cpu_name}), sql::DecodeNameTimes);
  if (!times || times->submissions == 0) {
    t.Query(sql::kDropProcessor, {processor});
    t.Query(sql::kDropSignatures, {processor});
  } else {
    t.Query(sql::kUpdateProcessor, {processor, times->first_at, times->latest_at, best_rows});
    if (Integer(Single(t.Query(sql::kSignatureRemains, {d.cpu_name, d.signature}))) == 0)
      t.Query(sql::kDropSignature, {processor, d.signature});
  }
}

}  // namespace korvex::site
