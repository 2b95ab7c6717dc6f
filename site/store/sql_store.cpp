#include "site/store/sql_store.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

#include "site/core/comparable_name.h"
#include "site/core/public_id.h"
#include "site/core/store_error.h"
#include "site/store/columns.h"
#include "site/store/count_span.h"
#include "site/store/count_sql.h"
#include "site/store/group_commit.h"
#include "site/store/page_sql.h"
#include "site/store/migrate.h"
#include "site/store/rebuild.h"
#include "site/store/rebuild_sql.h"
#include "site/store/record_reads.h"
#include "site/store/record_sql.h"
#include "site/store/schema.h"
#include "site/store/scopes.h"
#include "site/store/search.h"
#include "site/store/submission_sql.h"
#include "site/store/submission_writes.h"

namespace korvex::site {
namespace {

using db::Integer;
using db::Pace;
using db::Single;
using db::Text;
using db::Value;
using sql::VendorScope;

constexpr std::size_t kImportBatch = 500;          // submissions per INSERT while importing
constexpr std::int64_t kCountChunk = 256;          // speeds' counts read at a time while finding a page
constexpr std::size_t kSubmissionsPerCommit = 64;  // a longer transaction would keep views of the new scores waiting
class SqlStore final : public Store {
 public:
  explicit SqlStore(std::unique_ptr<db::Driver> driver)
      : driver_(std::move(driver)), sql_(driver_->sql_dialect()) {
    MigrateSchema(*driver_);
    if (sql_.commits_together) group_commit_.emplace(*driver_, kSubmissionsPerCommit);
  }

  Stored Keep(const SubmissionRecord& r) override {
    Stored stored;
    std::vector<db::Rows> rows;
    if (group_commit_) {
      // Read after the commit, outside the write turn that every submission
      // waits for: the sums cost more than the writing.
      stored = group_commit_->Run([this, &r](db::Transaction& t) { return WriteSubmission(t, sql_, r); });
      auto t = driver_->Read();
      rows = t->QueryEach(AnswerStatements(r, stored));
      t->Commit();
    } else {
      // Read as the transaction's last statements, sent with its writes and
      // its commit: the band sums are short, and the answer costs no round
      // trip of its own.
      auto t = driver_->Write();
      stored = WriteSubmission(*t, sql_, r);
      rows = t->QueryEachAndCommit(AnswerStatements(r, stored));
    }
    AnswerFromRows(rows, r, stored);
    return stored;
  }

  TablePage Table(const TableQuery& asked) override {
    TableQuery q = asked;
    q.vendor = ComparableName(asked.vendor);
    q.search = ComparableName(asked.search);
    auto t = driver_->Read();  // one snapshot for the count and the rows
    TablePage page;
    const std::int64_t offset = std::int64_t{kRowsPerPage} * (std::max(q.page, 1) - 1);
    std::vector<TableRow> rows;
    if (q.search.empty()) {
      const std::string scope = q.vendor.empty() ? sql::kScopeAll : VendorScope(q.vendor);
      page.total = ScopeTotal(*t, scope);
      // The counts tell at which speed the page starts and how many rows of
      // that speed come before it; the rows are read from there.
      if (const auto start = PageStart(*t, scope, offset)) {
        const Value speed = start->first;
        const std::int64_t skip = offset - start->second;
        rows = db::Decoded(q.vendor.empty()
                               ? t->Query(sql::PageOfAll(), {speed, std::int64_t{kRowsPerPage}, skip})
                               : t->Query(sql::PageOfVendor(), {q.vendor, speed, std::int64_t{kRowsPerPage}, skip}),
                           sql::DecodeTableRow);
      }
    } else {
      rows = SearchPage(*t, sql_, q, offset, page);
    }
    page.rows = Ranked(*t, std::move(rows));
    t->Commit();
    return page;
  }

  std::vector<std::string> Vendors() override {
    auto t = driver_->Read();
    const std::size_t prefix = std::string_view(sql::kVendorScopePrefix).size();
    std::vector<db::Statement> shown;
    for (const auto& scope : db::Decoded(t->Query(sql::VendorScopes()), [](db::Columns& c) { return c.Text(); }))
      shown.push_back({sql::kVendorShown, {scope.substr(prefix)}});
    std::vector<std::string> vendors;
    for (const auto& rows : t->QueryEach(shown)) vendors.push_back(Text(Single(rows)));
    t->Commit();
    return vendors;
  }

  Spread SpeedSpread() override {
    auto t = driver_->Read();
    Spread spread;
    spread.bucket_width = BucketWidth(static_cast<int>(Integer(Single(t->Query(sql::MaxSpeed())))));
    for (const auto& bar : db::Decoded(t->Query(sql::Bars(), {std::int64_t{spread.bucket_width}}), sql::DecodeBar))
      spread.bars.emplace_back(bar.edge, bar.machines);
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
    ReadEverySubmission(*t, row);
    t->Commit();
  }

  std::int64_t KeepAll(const std::function<bool(SubmissionRecord&)>& next) override {
    auto t = driver_->Write(Pace::kBulk);
    // The indexes are built once the rows are in rather than kept up to date
    // row by row; dropping them belongs to the transaction, so a failed
    // import leaves them as they were.
    const auto indexes_of = [&](const std::string& table) {
      return db::Decoded(t->Query(sql_.secondary_indexes, {table}), sql::DecodeSecondaryIndex);
    };
    const auto best_indexes = indexes_of("best");
    const auto submission_indexes = indexes_of("submission");
    for (const auto* indexes : {&best_indexes, &submission_indexes})
      for (const auto& index : *indexes) t->Execute("DROP INDEX " + index.name);
    std::int64_t imported = 0;
    std::vector<Value> batch;
    const auto flush = [&] {
      if (!batch.empty()) t->Query(sql::InsertSubmissions(batch.size() / sql::kImportedColumns), batch);
      batch.clear();
    };
    for (SubmissionRecord r; next(r);) {
      sql::AppendImportedParams(r, batch);
      ++imported;
      if (batch.size() == kImportBatch * sql::kImportedColumns) flush();
    }
    flush();
    // Straight after the rows, while the table is still in the cache.
    for (const auto& index : submission_indexes) t->Execute(index.statement);
    RebuildTables(*t, sql_, best_indexes);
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
      page.rows = Ranked(*t, db::Decoded(t->Query(sql::PageOfProcessor(), {ComparableName(facts->cpu_name),
                                                                          std::int64_t{kRowsPerPage}, offset}),
                                         sql::DecodeTableRow));
    }
    t->Commit();
    return page;
  }

  std::vector<std::pair<std::string, std::string>> FindProcessors(const std::string& search, int limit) override {
    auto t = driver_->Read();
    auto found = FindProcessorsIn(*t, sql_, ComparableName(search), limit);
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
    DeleteSubmission(*t, sql_, *found);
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
  // Where a stored score stands, and its processor's figures: the statements
  // that read them once its best row is settled, then the answer from their
  // rows.
  static std::vector<db::Statement> AnswerStatements(const SubmissionRecord& r, const Stored& stored) {
    std::vector<db::Statement> reads{PlacesStatement(r.sent.speed, stored.best_speed)};
    for (auto& statement : ProcessorStatements(ProcessorId(r.cpu_name))) reads.push_back(std::move(statement));
    return reads;
  }

  // `rows` holds the rows of AnswerStatements' statements.
  static void AnswerFromRows(const std::vector<db::Rows>& rows, const SubmissionRecord& r, Stored& stored) {
    PlacesFromRows(rows.at(0), stored);
    stored.processor = ProcessorFromRows(ProcessorId(r.cpu_name), rows.data() + 1);
  }

  // The submitted speed's and the machine's best's places in the table, and
  // the speed's among every machine's best plausible score, from the bands
  // (sql::Places): the statement, then the figures from its rows.
  static db::Statement PlacesStatement(std::int64_t speed, std::int64_t best) {
    using sql::BandOf;
    return {sql::Places(), {speed, best, BandOf(speed), BandOf(best), BandOf(speed) * sql::kBandWidth,
                            BandOf(best) * sql::kBandWidth}};
  }

  static void PlacesFromRows(const db::Rows& rows, Stored& stored) {
    const auto p = db::First(rows, sql::DecodePlaces);
    if (!p) throw StoreError("the places of a submission gave no row");
    stored.table_rows = p->machines;
    stored.rank = 1 + p->in_bands_above_speed + p->faster_in_speed_band;
    stored.best_rank = 1 + p->in_bands_above_best + p->faster_in_best_band;
    stored.plausible_machines = p->plausible_machines;
    stored.machines_slower = p->plausible_in_bands_below_speed + p->plausible_slower_in_speed_band;
  }

  std::int64_t ScopeTotal(db::Transaction& t, const std::string& scope) const {
    return Integer(Single(t.Query(sql::ScopeTotal(sql_), {scope})));
  }

  // The speed at which row `offset` of the scope stands, and how many rows of
  // the scope are faster. A scope with bands reads them and the speeds of
  // the band holding the row, at any depth; another reads its speeds' counts
  // from the top a chunk at a time, so a page near the top reads few of them.
  static std::optional<std::pair<Value, std::int64_t>> PageStart(db::Transaction& t, const std::string& scope,
                                                                 std::int64_t offset) {
    if (sql::HasBands(scope)) return PageStartInBands(t, scope, offset);
    std::int64_t before = 0;
    Value below = std::int64_t{std::numeric_limits<int>::max()};
    for (;;) {
      const auto counts = db::Decoded(t.Query(sql::kCountsBelow, {scope, below, kCountChunk}), sql::DecodeSpeedCount);
      for (const auto& count : counts) {
        if (before + count.machines > offset) return std::pair{Value{std::int64_t{count.speed}}, before};
        before += count.machines;
      }
      if (static_cast<std::int64_t>(counts.size()) < kCountChunk) return std::nullopt;
      below = std::int64_t{counts.back().speed};
    }
  }

  static std::optional<std::pair<Value, std::int64_t>> PageStartInBands(db::Transaction& t, const std::string& scope,
                                                                        std::int64_t offset) {
    Counts bands;
    for (const auto& band : db::Decoded(t.Query(sql::kBandsOf, {sql::BandScope(scope)}), sql::DecodeBandCount))
      bands[band.band] = band.machines;
    const auto in_bands = SpanOf(bands, offset, 1);
    if (!in_bands) return std::nullopt;
    const std::int64_t lowest = in_bands->first * sql::kBandWidth;
    Counts speeds;
    for (const auto& count : db::Decoded(t.Query(sql::kCountsBetween, {scope, lowest, lowest + sql::kBandWidth - 1}),
                                         sql::DecodeSpeedCount))
      speeds[count.speed] = count.machines;
    const auto at = SpanOf(speeds, in_bands->skip, 1);
    if (!at) throw StoreError("the speeds of a band hold fewer rows than its count");
    return std::pair{Value{at->first}, offset - at->skip};
  }

  // Each row's rank over all machines, from the bands above the page and the
  // counts of the speeds it spans, in one round trip; `ranked` in the
  // table's order.
  static std::vector<TableRow> Ranked(db::Transaction& t, std::vector<TableRow> ranked) {
    if (ranked.empty()) return ranked;
    const std::int64_t fastest = ranked.front().speed;
    const std::int64_t band = sql::BandOf(fastest);
    const auto read = t.QueryEach(
        {{sql::FasterInTable(), {fastest, band, (band + 1) * sql::kBandWidth}},
         {sql::kCountsBetween, {sql::kScopeAll, std::int64_t{ranked.back().speed}, fastest}}});
    std::int64_t faster = Integer(Single(read[0]));
    const auto counts = db::Decoded(read[1], sql::DecodeSpeedCount);
    std::size_t next = 0;
    for (TableRow& row : ranked) {
      for (; next < counts.size() && counts[next].speed > row.speed; ++next) faster += counts[next].machines;
      row.rank = faster + 1;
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
    const auto top = db::Decoded(t.Query(sql::kNamesOfFastestRows, {kCandidateRows}), sql::DecodeNameAndSpeed);
    std::vector<std::string> candidates;
    for (const auto& row : top)
      if (std::find(candidates.begin(), candidates.end(), row.cpu_name) == candidates.end())
        candidates.push_back(row.cpu_name);
    std::vector<db::Statement> bests;
    for (const auto& name : candidates) {
      const std::string id = ProcessorId(name);
      bests.push_back({sql::kBestOfProcessor, {sql::ProcessorScope(id), id}});
    }
    // Each name as its processor is shown.
    std::vector<std::pair<std::string, int>> names;
    for (const auto& found : t.QueryEach(bests))
      if (const auto best = db::First(found, sql::DecodeBestOfProcessor); best && best->speed)
        names.emplace_back(best->name_sent, static_cast<int>(*best->speed));
    const bool every_row = static_cast<std::int64_t>(top.size()) < kCandidateRows;
    const int last = top.empty() ? 0 : top.back().speed;
    const auto above = std::count_if(names.begin(), names.end(), [last](const auto& n) { return n.second > last; });
    if (!every_row && above < kFastestNames) {
      names.clear();
      for (const auto& p : db::Decoded(t.Query(sql::FastestProcessors(sql_), {std::int64_t{kFastestNames}}),
                                       sql::DecodeNameAndSpeed))
        names.emplace_back(p.cpu_name, p.speed);
      return names;
    }
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    if (names.size() > static_cast<std::size_t>(kFastestNames)) names.resize(static_cast<std::size_t>(kFastestNames));
    return names;
  }

  std::unique_ptr<db::Driver> driver_;
  const SqlDialect& sql_;
  std::optional<GroupCommit> group_commit_;
};

}  // namespace

std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<db::Driver> driver) {
  return std::make_unique<SqlStore>(std::move(driver));
}

}  // namespace korvex::site
