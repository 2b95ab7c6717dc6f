/*
 * Keeps submissions in PostgreSQL through a pool of connections, each with the same named
 * statements prepared on it. Opening the store fills the pool and then brings the schema up to
 * date before a caller can use it. Each public call borrows one connection, runs one transaction
 * on it and gives it back. Add and Import share Insert, which writes a submission and its group's
 * best in the caller's transaction, so both are kept or neither is.
 */
#include "site/store/postgresql_store.h"

#include <pqxx/pqxx>

#include "site/store/pool.h"
#include "site/store/schema.h"
#include "site/store/store_error.h"

namespace korvex::site {
namespace {

constexpr sql::Dialect kDialect = sql::Dialect::kPostgresql;
constexpr long kMigrationLock = 0x4b6f7276;  // any constant all site processes agree on

struct Statement {
  const char* name;
  std::string text;
};

// Methods run these by name, and a name is known only on a connection where Connect prepared it,
// so a new query needs an entry here.
const std::vector<Statement>& Statements() {
  static const std::vector<Statement> statements{
      {"insert", sql::kInsertSubmission}, {"upsert", sql::kUpsertBest},         {"best", sql::kBestOfGroup},
      {"rank", sql::kRankOfSpeed},        {"rows", sql::kTableRows},            {"count", sql::CountMatching(kDialect)},
      {"page", sql::PageOfTable(kDialect)}, {"vendors", sql::kVendors},         {"max", sql::kMaxSpeed},
      {"bars", sql::kBars},               {"names", sql::kFastestNames},        {"submissions", sql::kSubmissionCount},
      {"version", sql::kReadVersion},
  };
  return statements;
}

std::unique_ptr<pqxx::connection> Connect(const std::string& url) {
  auto c = std::make_unique<pqxx::connection>(url);
  for (const auto& s : Statements()) c->prepare(s.name, s.text);
  return c;
}

// Runs `body` and turns any database failure into a StoreError, whose text
// stays in the log.
template <typename Body>
auto Guarded(Body&& body) {
  // Exceptions that are not pqxx::failure, such as the StoreError from Migrate, pass through
  // unchanged.
  try {
    return body();
  } catch (const pqxx::failure& e) {
    throw StoreError(std::string("PostgreSQL: ") + e.what());
  }
}

class PostgresqlStore final : public Store {
 public:
  // The pool calls the lambda only while it is being constructed, so holding `url` by reference is
  // enough. Migrate borrows from the pool and has to run after it is filled.
  PostgresqlStore(const std::string& url, std::size_t connections)
      : pool_(connections, [&url] { return Guarded([&] { return Connect(url); }); }) {
    Guarded([this] { Migrate(); return 0; });
  }

  Stored Add(const NewScore& s) override {
    return Guarded([&] {
      // Declared before the transaction so that it is destroyed after it: an uncommitted
      // transaction is rolled back before another thread can borrow the connection.
      auto c = pool_.Borrow();
      pqxx::work w(*c);
      Stored stored;
      std::string group;
      stored.id = Insert(w, s, group);
      // These reads follow Insert in the same transaction, so they already count the new
      // submission.
      stored.best_speed = w.exec_prepared1("best", group)[0].as<int>();
      stored.rank = w.exec_prepared1("rank", s.speed)[0].as<std::int64_t>();
      stored.table_rows = w.exec_prepared1("rows")[0].as<std::int64_t>();
      w.commit();
      return stored;
    });
  }

  TablePage Table(const TableQuery& q) override {
    return Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::read_transaction w(*c);  // one snapshot for the count and the rows
      TablePage page;
      const std::string folded = SearchFold(q.search);
      page.total = w.exec_prepared1("count", q.vendor, folded)[0].as<std::int64_t>();
      // Pages count from 1, and anything lower is taken as 1: page 3 skips two pages of rows. The
      // product is 64-bit, so a huge page number cannot overflow an int.
      const std::int64_t offset = std::int64_t{kRowsPerPage} * (std::max(q.page, 1) - 1);
      for (const auto& r : w.exec_prepared("page", q.vendor, folded, kRowsPerPage, offset))
        page.rows.push_back({r[0].as<std::int64_t>(), r[1].as<int>(), r[2].as<std::string>(), r[3].as<std::string>(),
                             r[4].as<std::string>(), r[5].as<std::string>(), r[6].as<std::int64_t>()});
      w.commit();
      return page;
    });
  }

  std::vector<std::string> Vendors() override {
    return Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::read_transaction w(*c);
      std::vector<std::string> vendors;
      for (const auto& r : w.exec_prepared("vendors")) vendors.push_back(r[0].as<std::string>());
      return vendors;
    });
  }

  Spread SpeedSpread() override {
    return Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::read_transaction w(*c);
      Spread spread;
      // The width follows from the highest speed and is also what the bars query gets, so the
      // returned width and bars agree.
      spread.bucket_width = BucketWidth(w.exec_prepared1("max")[0].as<int>());
      for (const auto& r : w.exec_prepared("bars", spread.bucket_width))
        spread.bars.emplace_back(r[0].as<int>(), r[1].as<std::int64_t>());
      for (const auto& r : w.exec_prepared("names", kFastestNames))
        spread.fastest_names.emplace_back(r[0].as<std::string>(), r[1].as<int>());
      return spread;
    });
  }

  std::int64_t SubmissionCount() override {
    return Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::read_transaction w(*c);
      return w.exec_prepared1("submissions")[0].as<std::int64_t>();
    });
  }

  int SchemaVersion() override {
    return Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::read_transaction w(*c);
      return w.exec_prepared1("version")[0].as<int>();
    });
  }

  void ForEachSubmission(const std::function<void(const NewScore&)>& row) override {
    Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::read_transaction w(*c);
      // A cursor, so the rows come in batches and never all at once.
      w.exec(std::string("DECLARE every_submission NO SCROLL CURSOR FOR ") + sql::kAllSubmissions);
      NewScore s;
      // Only an empty batch ends the loop: 25000 rows take four fetches, of 10000, 10000, 5000 and
      // 0. The callback runs with the transaction open and the connection still borrowed.
      for (bool more = true; more;) {
        const auto batch = w.exec("FETCH FORWARD 10000 FROM every_submission");
        more = !batch.empty();
        for (const auto& r : batch) {
          const auto hash = r[0].as<std::string>();
          // Insert stores a missing hash as an empty string; this turns it back into no hash.
          s.machine_hash = hash.empty() ? std::nullopt : std::optional(hash);
          s.speed = r[1].as<int>();
          s.cpu_name = r[2].as<std::string>();
          s.vendor = r[3].as<std::string>();
          s.speed_published = r[4].as<std::string>();
          s.signature = r[5].as<std::string>();
          s.version = r[6].as<std::string>();
          s.submitted_at = r[7].as<std::int64_t>();
          row(s);
        }
      }
      return 0;
    });
  }

  std::int64_t Import(const std::function<bool(NewScore&)>& next) override {
    return Guarded([&] {
      auto c = pool_.Borrow();
      pqxx::work w(*c);
      std::int64_t added = 0;
      std::string group;
      // One transaction holds the whole import, so an error at any row, or one thrown by `next`,
      // keeps none of them. `s` is reused, so a field that `next` leaves alone still has the
      // previous row's value.
      for (NewScore s; next(s); ++added) Insert(w, s, group);
      w.commit();
      return added;
    });
  }

 private:
  // Keeps one submission and makes it its group's best when it beats it;
  // returns its id and sets `group`.
  static std::int64_t Insert(pqxx::work& w, const NewScore& s, std::string& group) {
    const auto id = w.exec_prepared1("insert", s.machine_hash.value_or(""), s.speed, s.cpu_name, s.vendor,
                                     s.speed_published, s.signature, s.version, s.submitted_at)[0]
                        .as<std::int64_t>();
    // With a hash, submissions sharing both hash and CPU name compete for one best. Without one,
    // the new id makes a group of its own, such as "#42", which is why the row is inserted first.
    group = s.machine_hash ? *s.machine_hash + "\n" + s.cpu_name : "#" + std::to_string(id);
    w.exec_prepared0("upsert", group, id, s.speed, s.cpu_name, SearchFold(s.cpu_name), s.vendor, s.speed_published,
                     s.signature, s.submitted_at);
    return id;
  }

  void Migrate() {
    auto c = pool_.Borrow();
    pqxx::work w(*c);
    // Held until the transaction ends. It comes before the version is read, so a process that
    // waited here sees the version the other one committed and does not repeat its steps.
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    w.exec(sql::kCreateVersionTable);
    const auto rows = w.exec(sql::kReadVersion);
    if (rows.empty()) w.exec(sql::kFirstVersion);
    const std::int64_t version = rows.empty() ? 0 : rows[0][0].as<std::int64_t>();
    const auto steps = sql::Migrations(kDialect);
    if (version > static_cast<std::int64_t>(steps.size()))
      throw StoreError("the database has schema version " + std::to_string(version) + ", newer than this site knows");
    // The version is the number of steps already applied: at version 3 with 5 steps, steps[3] and
    // steps[4] run and 5 is recorded. Steps must therefore keep their order, with new ones added
    // at the end. A failing step undoes the whole upgrade.
    for (auto step = static_cast<std::size_t>(version); step < steps.size(); ++step) w.exec(steps[step]);
    w.exec_params(sql::kSetVersion, static_cast<int>(steps.size()));
    w.commit();
  }

  Pool<pqxx::connection> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresqlStore(const std::string& url, std::size_t connections) {
  return std::make_unique<PostgresqlStore>(url, connections);
}

}  // namespace korvex::site
