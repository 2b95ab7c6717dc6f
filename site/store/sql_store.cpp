#include "site/store/sql_store.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

#include "site/core/comparable_name.h"
#include "site/core/plausibility.h"
#include "site/core/public_id.h"
#include "site/store/group_commit.h"
#include "site/store/processor_records.h"
#include "site/store/processor_schema.h"
#include "site/store/schema.h"
#include "site/store/search.h"
#include "site/store/speed_counts.h"
#include "site/store/store_error.h"

namespace korvex::site {
namespace {

using db::Integer;
using db::Pace;
using db::Single;
using db::Text;
using db::Value;

constexpr std::size_t kImportBatch = 500;     // submissions per INSERT while importing
constexpr std::int64_t kExportChunk = 10000;  // submissions read at a time while exporting
constexpr std::int64_t kCountChunk = 256;          // speeds' counts read at a time while finding a page
constexpr std::size_t kSubmissionsPerCommit = 64;  // a longer transaction would keep views of the new scores waiting
constexpr std::int64_t kFirstVersionWithSentNames = 7;

std::string VendorScope(const std::string& vendor) { return sql::kVendorScopePrefix + vendor; }

// A submission as the store groups, counts and searches it: its names in the
// form people read them as (the names as sent are kept beside, for showing).
NewScore Grouped(const NewScore& sent) {
  NewScore s = sent;
  s.cpu_name = ComparableName(sent.cpu_name);
  s.vendor = ComparableName(sent.vendor);
  return s;
}

// The rule that makes a table row: a machine's submissions under one
// processor name; a submission without a machine identifier stands alone.
std::string GroupKey(const NewScore& s, std::int64_t id) {
  return s.machine_hash ? *s.machine_hash + "\n" + s.cpu_name : "#" + std::to_string(id);
}

class SqlStore final : public Store {
 public:
  explicit SqlStore(std::unique_ptr<db::Driver> driver) : driver_(std::move(driver)), dialect_(driver_->dialect()) {
    Migrate();
    // SQLite has one writer, so submissions written together lose nothing but
    // syncs. PostgreSQL commits in parallel, and one transaction holding
    // several submissions' count rows could wait in a circle with another
    // process's, so there each submission keeps a transaction of its own.
    if (dialect_ == db::Dialect::kSqlite) group_commit_.emplace(*driver_, kSubmissionsPerCommit);
  }

  Stored Add(const NewScore& sent) override {
    const NewScore s = Grouped(sent);
    Stored stored;
    std::vector<db::Rows> rows;
    if (group_commit_) {
      // Read after the commit, outside the write turn that every submission
      // waits for: the sums cost more than the writing.
      stored = group_commit_->Run([this, &s, &sent](db::Transaction& t) { return AddIn(t, s, sent); });
      auto t = driver_->Read();
      rows = t->QueryEach(AnswerStatements(s, stored));
      t->Commit();
    } else {
      // Read as the transaction's last statements, sent with its writes and
      // its commit: the band sums are short, and the answer costs no round
      // trip of its own.
      auto t = driver_->Write();
      stored = AddIn(*t, s, sent);
      rows = t->QueryEachAndCommit(AnswerStatements(s, stored));
    }
    AnswerFromRows(rows, s, stored);
    return stored;
  }

  TablePage Table(const TableQuery& asked) override {
    TableQuery q = asked;
    q.vendor = ComparableName(asked.vendor);
    q.search = ComparableName(asked.search);
    auto t = driver_->Read();  // one snapshot for the count and the rows
    TablePage page;
    const std::int64_t offset = std::int64_t{kRowsPerPage} * (std::max(q.page, 1) - 1);
    db::Rows rows;
    if (q.search.empty()) {
      const std::string scope = q.vendor.empty() ? sql::kScopeAll : VendorScope(q.vendor);
      page.total = ScopeTotal(*t, scope);
      // The counts tell at which speed the page starts and how many rows of
      // that speed come before it; the rows are read from there.
      if (const auto start = PageStart(*t, scope, offset)) {
        const Value speed = start->first;
        const std::int64_t skip = offset - start->second;
        rows = q.vendor.empty() ? t->Query(sql::PageOfAll(), {speed, std::int64_t{kRowsPerPage}, skip})
                                : t->Query(sql::PageOfVendor(), {q.vendor, speed, std::int64_t{kRowsPerPage}, skip});
      }
    } else {
      rows = SearchPage(*t, dialect_, q, offset, page);
    }
    page.rows = Ranked(*t, rows);
    t->Commit();
    return page;
  }

  std::vector<std::string> Vendors() override {
    auto t = driver_->Read();
    const std::size_t prefix = std::string_view(sql::kVendorScopePrefix).size();
    std::vector<db::Statement> shown;
    for (const auto& r : t->Query(sql::kVendorScopes)) shown.push_back({sql::kVendorShown, {Text(r[0]).substr(prefix)}});
    std::vector<std::string> vendors;
    for (const auto& rows : t->QueryEach(shown)) vendors.push_back(Text(Single(rows)));
    t->Commit();
    return vendors;
  }

  Spread SpeedSpread() override {
    auto t = driver_->Read();
    Spread spread;
    spread.bucket_width = BucketWidth(static_cast<int>(Integer(Single(t->Query(sql::kMaxSpeed)))));
    for (const auto& r : t->Query(sql::kBars, {std::int64_t{spread.bucket_width}}))
      spread.bars.emplace_back(static_cast<int>(Integer(r[0])), Integer(r[1]));
    spread.fastest_names = FastestNames(*t);
    t->Commit();
    return spread;
  }

  std::int64_t SubmissionCount() override {
    auto t = driver_->Read();
    return Integer(Single(t->Query(sql::kSubmissionCount)));
  }

  int SchemaVersion() override {
    auto t = driver_->Read();
    return static_cast<int>(Integer(Single(t->Query(sql::kReadVersion))));
  }

  void ForEachSubmission(const std::function<void(const NewScore&)>& row) override {
    auto t = driver_->Read(Pace::kBulk);  // one snapshot for the whole export
    for (std::int64_t after = 0;;) {
      const auto chunk = t->Query(sql::kSubmissionsAfter, {after, kExportChunk});
      for (const auto& r : chunk) {
        const std::string hash = Text(r[1]);
        row(NewScore{hash.empty() ? std::nullopt : std::optional(hash), static_cast<int>(Integer(r[2])), Text(r[3]),
                     Text(r[4]), Text(r[5]), Text(r[6]), Text(r[7]), Integer(r[8])});
        after = Integer(r[0]);
      }
      if (static_cast<std::int64_t>(chunk.size()) < kExportChunk) break;
    }
    t->Commit();
  }

  std::int64_t Import(const std::function<bool(NewScore&)>& next) override {
    auto t = driver_->Write(Pace::kBulk);
    // The indexes are built once the rows are in rather than kept up to date
    // row by row; dropping them belongs to the transaction, so a failed
    // import leaves them as they were.
    const auto best_indexes = t->Query(sql::SecondaryIndexes(dialect_), {std::string("best")});
    const auto submission_indexes = t->Query(sql::SecondaryIndexes(dialect_), {std::string("submission")});
    for (const auto* indexes : {&best_indexes, &submission_indexes})
      for (const auto& index : *indexes) t->Execute("DROP INDEX " + Text(index[0]));
    std::int64_t imported = 0;
    std::vector<Value> batch;
    const auto flush = [&] {
      if (!batch.empty()) t->Query(sql::InsertSubmissions(batch.size() / sql::kImportedColumns), batch);
      batch.clear();
    };
    // Each submission gets its public id and mark as it goes in.
    for (NewScore sent; next(sent); sent = NewScore{}) {
      const NewScore s = Grouped(sent);
      const Plausibility judged = JudgePlausibility(s.speed, s.cpu_name, s.vendor, s.signature);
      for (Value v : {Value{s.machine_hash.value_or("")}, Value{s.speed}, Value{s.cpu_name}, Value{s.vendor},
                      Value{s.speed_published}, Value{s.signature}, Value{s.version}, Value{s.submitted_at},
                      Value{NewResultId()}, Value{std::int64_t{judged.plausible ? 1 : 0}}, Value{judged.reason},
                      Value{sent.cpu_name}, Value{sent.vendor}})
        batch.push_back(std::move(v));
      ++imported;
      if (batch.size() == kImportBatch * sql::kImportedColumns) flush();
    }
    flush();
    // Straight after the rows, while the table is still in the cache.
    for (const auto& index : submission_indexes) t->Execute(Text(index[1]));
    RebuildTables(*t, best_indexes);
    t->Execute(sql::kAnalyze);
    t->Commit();
    return imported;
  }

  std::optional<ProcessorFacts> Processor(const std::string& id) override {
    auto t = driver_->Read();
    auto facts = ReadProcessor(*t, id);
    t->Commit();
    return facts;
  }

  TablePage ProcessorTable(const std::string& id, int page_number) override {
    auto t = driver_->Read();
    TablePage page;
    if (const auto facts = ReadProcessor(*t, id)) {
      page.total = facts->best_rows;
      const std::int64_t offset = std::int64_t{kRowsPerPage} * (std::max(page_number, 1) - 1);
      page.rows = Ranked(*t, t->Query(sql::PageOfProcessor(),
                                      {ComparableName(facts->cpu_name), std::int64_t{kRowsPerPage}, offset}));
    }
    t->Commit();
    return page;
  }

  std::vector<std::pair<std::string, std::string>> FindProcessors(const std::string& search, int limit) override {
    auto t = driver_->Read();
    auto found = FindProcessorsIn(*t, dialect_, ComparableName(search), limit);
    t->Commit();
    return found;
  }

  std::optional<ResultFacts> Result(const std::string& id) override {
    auto t = driver_->Read();
    auto facts = ReadResult(*t, id);
    t->Commit();
    return facts;
  }

  std::optional<ResultFacts> ResultOfDeleteToken(const std::string& token) override {
    auto t = driver_->Read();
    std::optional<ResultFacts> facts;
    if (const auto found = FindDeletable(*t, DeleteTokenHash(token))) facts = ReadResult(*t, found->result_id);
    t->Commit();
    return facts;
  }

  bool DeleteByToken(const std::string& token) override {
    auto t = driver_->Write();
    const auto found = FindDeletable(*t, DeleteTokenHash(token));
    if (!found) return false;
    NewScore grouped;
    if (!found->machine_hash.empty()) grouped.machine_hash = found->machine_hash;
    grouped.cpu_name = found->cpu_name;
    DeleteSubmission(*t, dialect_, *found, GroupKey(grouped, found->id));
    t->Commit();
    return true;
  }

  void ForEachResult(
      const std::function<void(const std::string& machine_hash, const ResultFacts& result)>& row) override {
    auto t = driver_->Read(Pace::kBulk);  // one snapshot for the whole download
    ReadEveryResult(*t, row);
    t->Commit();
  }

 private:
  // One submission inside a write transaction: the submission, its
  // machine's best row, the counts and the processor's figures. `s` is
  // Grouped(sent).
  Stored AddIn(db::Transaction& t, const NewScore& s, const NewScore& sent) const {
    Stored stored;
    MarkNewSubmission(s, stored);
    const Value plausible{std::int64_t{stored.plausible ? 1 : 0}};
    CountChanges changes;
    NameBandChanges name_bands;
    const auto count = [&](const std::string& vendor, std::int64_t speed, std::int64_t change) {
      changes[{sql::kScopeAll, speed}] += change;
      changes[{VendorScope(vendor), speed}] += change;
      CountNameBand(name_bands, s.cpu_name, vendor, speed, change);
    };
    // The submission and its group's best row in one round trip: the row is
    // made from the submission just written, or else found and locked (a
    // machine's group is known before its submission's id; a submission
    // without a machine stands alone, so its row is always made).
    std::vector<db::Statement> writes{
        {sql::kInsertSubmission,
         {s.machine_hash.value_or(""), s.speed, s.cpu_name, s.vendor, s.speed_published, s.signature, s.version,
          s.submitted_at, stored.result_id, plausible, stored.reason, sent.cpu_name, sent.vendor,
          DeleteTokenHash(stored.delete_token)}},
        {sql::InsertBestOfLastSubmission(dialect_), {SearchFold(s.cpu_name)}}};
    if (s.machine_hash) writes.push_back({sql::LockBestOfGroup(dialect_), {GroupKey(s, 0)}});
    const auto placed = t.QueryEach(writes);
    stored.id = Integer(Single(placed[0]));
    const std::string group = GroupKey(s, stored.id);
    stored.best_speed = s.speed;
    const bool new_row = !placed[1].empty();
    std::int64_t old_plausible_speed = 0;
    if (new_row) {
      count(s.vendor, s.speed, +1);
    } else {
      if (placed.size() < 3 || placed[2].empty()) throw StoreError("the best row of a group vanished");
      const auto& current = placed[2];
      const auto old_speed = Integer(current[0][0]);
      old_plausible_speed = Integer(current[0][2]);
      // Only a strictly faster score replaces the best, so an equal one sent
      // again keeps its earlier date and its place among equals.
      if (s.speed > old_speed) {
        t.Send(sql::kRaiseBest, {group, stored.id, s.speed, s.vendor, s.speed_published, s.signature, s.submitted_at,
                                 stored.result_id, plausible, stored.reason, sent.cpu_name, sent.vendor});
        count(Text(current[0][1]), old_speed, -1);
        count(s.vendor, s.speed, +1);
      } else {
        stored.best_speed = static_cast<int>(old_speed);
      }
    }
    stored.own_best_faster = stored.best_speed > s.speed;
    stored.own_plausible_best_faster = old_plausible_speed > s.speed;
    ApplyCountChanges(t, dialect_, changes);
    ApplyNameBandChanges(t, name_bands);
    RecordSubmissionFacts(t, dialect_, s, sent, group, new_row, old_plausible_speed, stored.plausible);
    return stored;
  }

  // Where a stored score stands, and its processor's figures: the statements
  // that read them once its best row is settled, then the answer from their
  // rows.
  static std::vector<db::Statement> AnswerStatements(const NewScore& s, const Stored& stored) {
    std::vector<db::Statement> reads{PlacesStatement(s.speed, stored.best_speed)};
    for (auto& statement : ProcessorStatements(ProcessorId(s.cpu_name))) reads.push_back(std::move(statement));
    return reads;
  }

  // `rows` holds the rows of AnswerStatements' statements.
  static void AnswerFromRows(const std::vector<db::Rows>& rows, const NewScore& s, Stored& stored) {
    PlacesFromRows(rows.at(0), stored);
    stored.processor = ProcessorFromRows(ProcessorId(s.cpu_name), rows.data() + 1);
  }

  // The submitted speed's and the machine's best's places in the table, and
  // the speed's among every machine's best plausible score, from the bands
  // (sql::Places): the statement, then the figures from its rows.
  static db::Statement PlacesStatement(std::int64_t speed, std::int64_t best) {
    const auto band = [](std::int64_t v) { return v / sql::kBandWidth; };
    return {sql::Places(), {speed, best, band(speed), band(best), band(speed) * sql::kBandWidth,
                            band(best) * sql::kBandWidth}};
  }

  static void PlacesFromRows(const db::Rows& rows, Stored& stored) {
    std::array<std::array<std::int64_t, 4>, 5> part{};
    for (const auto& r : rows)
      for (std::size_t column = 0; column < 4; ++column)
        part.at(static_cast<std::size_t>(Integer(r.at(0)))).at(column) = Integer(r.at(column + 1));
    stored.table_rows = part[0][0];
    stored.rank = 1 + part[0][1] + part[1][0];
    stored.best_rank = 1 + part[0][2] + part[2][0];
    stored.plausible_machines = part[3][0];
    stored.machines_slower = part[3][3] + part[4][1];
  }

  std::int64_t ScopeTotal(db::Transaction& t, const std::string& scope) const {
    return Integer(Single(t.Query(sql::ScopeTotal(dialect_), {scope})));
  }

  void Migrate() {
    const auto steps = sql::Migrations(dialect_);
    const auto wanted = static_cast<std::int64_t>(steps.size());
    if (!driver_->writable()) {
      auto t = driver_->Read(Pace::kBulk);
      std::int64_t version = 0;
      try {
        version = Integer(Single(t->Query(sql::kReadVersion)));
      } catch (const StoreError& e) {
        throw StoreError(std::string("the read-only database holds no score table (start it once without --read-only "
                                     "to create one): ") + e.what());
      }
      if (version != wanted)
        throw StoreError("the read-only database has schema version " + std::to_string(version) + "; this site needs " +
                         std::to_string(wanted) + " (start it once with write access to upgrade)");
      return;
    }
    auto t = driver_->Write(Pace::kBulk);
    t->Query(sql::MigrationLock(dialect_));
    t->Execute(sql::kCreateVersionTable);
    const auto rows = t->Query(sql::kReadVersion);
    if (rows.empty()) t->Execute(sql::kFirstVersion);
    const std::int64_t version = rows.empty() ? 0 : Integer(rows.front().front());
    if (version > wanted)
      throw StoreError("the database has schema version " + std::to_string(version) + ", newer than this site knows");
    for (auto step = version; step < wanted; ++step) t->Execute(steps[static_cast<std::size_t>(step)]);
    if (version > 0 && version < kFirstVersionWithSentNames) {
      KeepSentNames(*t);
      RebuildAll(*t);  // look-alike names that were groups of their own become one
    }
    t->Query(sql::kSetVersion, {wanted});
    t->Commit();
  }

  // Before version 7 the names were kept only in one column, as sent (or, on
  // the site that first compared them, already in their comparable form):
  // they move aside, and the grouped columns get the form that a new
  // submission's names get.
  static void KeepSentNames(db::Transaction& t) {
    for (std::int64_t after = 0;;) {
      const auto chunk = t.Query(sql::kNamesAfter, {after, kExportChunk});
      for (const auto& r : chunk) {
        after = Integer(r[0]);
        t.Query(sql::kCompareNames, {after, ComparableName(Text(r[1])), ComparableName(Text(r[2]))});
      }
      if (static_cast<std::int64_t>(chunk.size()) < kExportChunk) break;
    }
  }

  // Every submission's public id and mark, then the best rows and counts of
  // every submission, rebuilt in a few set statements rather than row by row.
  void RebuildAll(db::Transaction& t) const {
    CompleteSubmissions(t, dialect_);
    RebuildTables(t, {});
    t.Execute(sql::kAnalyze);
  }

  // The best rows, the counts and the processor rows, from submissions that
  // all have their public id and mark. The dropped indexes of best (name,
  // statement) are built as soon as its rows are in, so that what follows
  // reads them rather than sorting the table.
  void RebuildTables(db::Transaction& t, const db::Rows& dropped_best_indexes) const {
    for (const auto& step : sql::Rebuild(dialect_)) t.Execute(step);
    for (const auto& index : dropped_best_indexes) t.Execute(Text(index[1]));
    for (const auto& step : sql::RebuildCounts()) t.Execute(step);
    RebuildNameBands(t);
    RebuildProcessorFigures(t);
    for (const auto& step : sql::RebuildScopeTotals(dialect_)) t.Execute(step);
  }

  // The speed at which row `offset` of the scope stands, and how many rows of
  // the scope are faster: the counts read from the top a chunk at a time, so
  // a page near the top reads few of them.
  static std::optional<std::pair<Value, std::int64_t>> PageStart(db::Transaction& t, const std::string& scope,
                                                                 std::int64_t offset) {
    std::int64_t before = 0;
    Value below = std::int64_t{std::numeric_limits<int>::max()};
    for (;;) {
      const auto counts = t.Query(sql::kCountsBelow, {scope, below, kCountChunk});
      for (const auto& r : counts) {
        const std::int64_t machines = Integer(r[1]);
        if (before + machines > offset) return std::pair{r[0], before};
        before += machines;
      }
      if (static_cast<std::int64_t>(counts.size()) < kCountChunk) return std::nullopt;
      below = counts.back()[0];
    }
  }

  // Each row's rank over all machines, from the counts of the speeds the
  // page spans.
  static std::vector<TableRow> Ranked(db::Transaction& t, const db::Rows& rows) {
    std::vector<TableRow> ranked;
    if (rows.empty()) return ranked;
    const Value fastest = rows.front()[0];
    const Value slowest = rows.back()[0];
    std::int64_t faster = Integer(Single(t.Query(sql::kFaster, {sql::kScopeAll, fastest})));
    const auto counts = t.Query(sql::kCountsBetween, {sql::kScopeAll, slowest, fastest});
    std::size_t next = 0;
    for (const auto& r : rows) {
      const std::int64_t speed = Integer(r[0]);
      for (; next < counts.size() && Integer(counts[next][0]) > speed; ++next) faster += Integer(counts[next][1]);
      ranked.push_back({faster + 1, static_cast<int>(speed), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]),
                        Integer(r[5]), Text(r[6]), Integer(r[7]) == 1, Text(r[8])});
    }
    return ranked;
  }

  // The best plausible speed of each processor name, fastest first, as each
  // name's counts hold it. The names of the table's first rows are the
  // candidates: a machine's plausible best is never above its row's speed,
  // so every name whose best is above the last of those rows is among them,
  // and their bests are exact. Only when fewer than ten are above it (a crowd
  // of equal speeds at the top) is every name's best read, one step each:
  // either way the cost does not grow with the crowd.
  std::vector<std::pair<std::string, int>> FastestNames(db::Transaction& t) const {
    constexpr std::int64_t kCandidateRows = 256;
    const auto top = t.Query(sql::kNamesOfFastestRows, {kCandidateRows});
    std::vector<std::string> candidates;
    for (const auto& r : top)
      if (std::find(candidates.begin(), candidates.end(), Text(r[0])) == candidates.end()) candidates.push_back(Text(r[0]));
    std::vector<db::Statement> bests;
    for (const auto& name : candidates) {
      const std::string id = ProcessorId(name);
      bests.push_back({sql::kBestOfProcessor, {sql::kProcessorScopePrefix + id, id}});
    }
    // Each name as its processor is shown.
    std::vector<std::pair<std::string, int>> names;
    for (const auto& found : t.QueryEach(bests))
      if (!found.empty() && std::holds_alternative<std::int64_t>(found[0][0]))
        names.emplace_back(Text(found[0][1]), static_cast<int>(Integer(found[0][0])));
    const bool every_row = static_cast<std::int64_t>(top.size()) < kCandidateRows;
    const std::int64_t last = top.empty() ? 0 : Integer(top.back()[1]);
    const auto above = std::count_if(names.begin(), names.end(), [last](const auto& n) { return n.second > last; });
    if (!every_row && above < kFastestNames) {
      names.clear();
      for (const auto& r : t.Query(sql::FastestProcessors(dialect_), {std::int64_t{kFastestNames}}))
        names.emplace_back(Text(r[0]), static_cast<int>(Integer(r[1])));
      return names;
    }
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    if (names.size() > static_cast<std::size_t>(kFastestNames)) names.resize(static_cast<std::size_t>(kFastestNames));
    return names;
  }

  std::unique_ptr<db::Driver> driver_;
  const db::Dialect dialect_;
  std::optional<GroupCommit> group_commit_;
};

}  // namespace

std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<db::Driver> driver) {
  return std::make_unique<SqlStore>(std::move(driver));
}

}  // namespace korvex::site
