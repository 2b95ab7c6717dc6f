/*
 * Keeps scores in one SQLite file through a pool of connections, each with its own cache of
 * prepared statements. A call borrows a connection, runs SQL on it and turns the rows, held as
 * integers or strings, into the store's types. Adding and importing put a submission and its
 * group's best row into one transaction, behind the store's mutex and then SQLite's write lock.
 * The constructor brings the schema up to date before another call can run. A write transaction
 * left uncommitted is rolled back.
 */
#include "site/store/sqlite_store.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "site/store/pool.h"
#include "site/store/schema.h"
#include "site/store/store_error.h"

namespace korvex::site {
namespace {

using Value = std::variant<std::int64_t, std::string>;

// One SQLite handle with its statement cache. It is opened without SQLite's own mutex, so one
// thread at a time may use it; borrowing it from the pool provides that.
class Connection {
 public:
  explicit Connection(const std::filesystem::path& file) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle, which holds the error text and has to be
      // closed; it is null when SQLite could not allocate one.
      const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open " + file.string() + ": " + why);
    }
    // Waits up to 10 s for a lock held by another connection or process. Set first, because
    // switching the journal mode can itself meet a lock.
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at each commit, so a commit that has returned survives a
    // power cut.
    Exec("PRAGMA synchronous=FULL");
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
    // ones.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message != nullptr ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("SQLite: " + why);
    }
  }

  // Runs one statement with its parameters and returns its rows.
  std::vector<std::vector<Value>> Query(const std::string& sql, const std::vector<Value>& params) {
    std::vector<std::vector<Value>> rows;
    Each(sql, params, [&rows](std::vector<Value>& row) { rows.push_back(std::move(row)); });
    return rows;
  }

  // Runs one statement and hands its rows to `each` as they come.
  void Each(const std::string& sql, const std::vector<Value>& params, const std::function<void(std::vector<Value>&)>& each) {
    sqlite3_stmt* statement = Prepared(sql);
    // A cached statement still carries its last run. Binding fails unless it is reset, and old
    // values would stay in parameters this call does not set.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1, so params[0] binds to index 1.
      const int index = static_cast<int>(i) + 1;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        sqlite3_bind_int64(statement, index, *n);
      } else {
        const std::string& text = std::get<std::string>(params[i]);
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    // Reset however this ends, so the statement never holds a read lock.
    struct Resetter {
      sqlite3_stmt* statement;
      ~Resetter() { sqlite3_reset(statement); }
    } resetter{statement};
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      std::vector<Value> row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        // Integers keep their type; everything else is read as text, and NULL becomes an empty
        // string.
        if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
          row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(std::string(text != nullptr ? text : ""));
        }
      }
      // The callback may move the row away, as Query does. It must not run the same SQL on this
      // connection: that would reset the statement being stepped here.
      each(row);
    }
    if (step != SQLITE_DONE) throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }

  // Returns the first column of the first row. No row is a StoreError; a value that is not an
  // integer makes std::get throw.
  std::int64_t Number(const std::string& sql, const std::vector<Value>& params) {
    const auto rows = Query(sql, params);
    if (rows.empty() || rows.front().empty()) throw StoreError("SQLite: no value from " + sql);
    return std::get<std::int64_t>(rows.front().front());
  }

 private:
  // Statements are kept by their exact text until the connection closes, so values belong in
  // parameters: SQL with values written into it would grow the cache with each new text.
  sqlite3_stmt* Prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
      throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, statement);
    return statement;
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE takes the write lock at once, so two writers never deadlock
// upgrading read locks; a transaction left open by an exception is rolled back.
class WriteTransaction {
 public:
  // If BEGIN fails, the constructor throws and the destructor does not run, so nothing is rolled
  // back that never began.
  explicit WriteTransaction(Connection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  ~WriteTransaction() {
    if (!committed_) {
      try {
        c_.Exec("ROLLBACK");
      } catch (const StoreError&) {  // nothing more can be done; the connection stays usable
      }
    }
  }
  void Commit() {
    c_.Exec("COMMIT");
    // Set after COMMIT succeeds, so a failed commit still ends in the destructor's ROLLBACK.
    committed_ = true;
  }

 private:
  Connection& c_;
  bool committed_ = false;
};

std::string Text(const Value& v) { return std::get<std::string>(v); }
std::int64_t Integer(const Value& v) { return std::get<std::int64_t>(v); }

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::filesystem::path& file, std::size_t connections)
      : pool_(connections, [&file] { return std::make_unique<Connection>(file); }) {
    Migrate();
  }

  Stored Add(const NewScore& s) override {
    auto c = pool_.Borrow();
    // One writer at a time inside this process: SQLite would make the others
    // sleep and retry, which costs far more than waiting here.
    const std::lock_guard writing(write_mutex_);
    // Declared last, so it ends first: a rollback runs while the mutex and the connection are
    // still held.
    WriteTransaction transaction(*c);
    Stored stored;
    std::string group;
    stored.id = Insert(*c, s, group);
    // Read inside the transaction, so the figures include this submission and no other writer's
    // later one. The best speed is the group's, while the rank is that of the speed just
    // submitted.
    stored.best_speed = static_cast<int>(c->Number(sql::kBestOfGroup, {group}));
    stored.rank = c->Number(sql::kRankOfSpeed, {s.speed});
    stored.table_rows = c->Number(sql::kTableRows, {});
    transaction.Commit();
    return stored;
  }

  TablePage Table(const TableQuery& q) override {
    auto c = pool_.Borrow();
    c->Exec("BEGIN");  // one snapshot for the count and the rows
    TablePage page;
    try {
      const std::vector<Value> filter{q.vendor, SearchFold(q.search)};
      page.total = c->Number(sql::CountMatching(kDialect), filter);
      // Pages count from 1, and lower numbers are read as 1: page 3 skips two pages' worth of
      // rows, page 0 none. The 64-bit product keeps a huge page number from overflowing.
      const auto rows = c->Query(sql::PageOfTable(kDialect),
                                 {q.vendor, SearchFold(q.search), std::int64_t{kRowsPerPage},
                                  std::int64_t{kRowsPerPage} * (std::max(q.page, 1) - 1)});
      for (const auto& r : rows)
        page.rows.push_back({Integer(r[0]), static_cast<int>(Integer(r[1])), Text(r[2]), Text(r[3]), Text(r[4]),
                             Text(r[5]), Integer(r[6])});
    } catch (...) {
      // The connection returns to the pool, where a transaction left open would make the next
      // BEGIN fail.
      c->Exec("ROLLBACK");
      throw;
    }
    c->Exec("COMMIT");
    return page;
  }

  std::vector<std::string> Vendors() override {
    auto c = pool_.Borrow();
    std::vector<std::string> vendors;
    for (const auto& r : c->Query(sql::kVendors, {})) vendors.push_back(Text(r[0]));
    return vendors;
  }

  Spread SpeedSpread() override {
    auto c = pool_.Borrow();
    Spread spread;
    // The width follows from the top speed and is then passed to the bars query, so the bars match
    // the width reported.
    spread.bucket_width = BucketWidth(static_cast<int>(c->Number(sql::kMaxSpeed, {})));
    for (const auto& r : c->Query(sql::kBars, {std::int64_t{spread.bucket_width}}))
      spread.bars.emplace_back(static_cast<int>(Integer(r[0])), Integer(r[1]));
    for (const auto& r : c->Query(sql::kFastestNames, {std::int64_t{kFastestNames}}))
      spread.fastest_names.emplace_back(Text(r[0]), static_cast<int>(Integer(r[1])));
    return spread;
  }

  std::int64_t SubmissionCount() override { return pool_.Borrow()->Number(sql::kSubmissionCount, {}); }

  void ForEachSubmission(const std::function<void(const NewScore&)>& row) override {
    auto c = pool_.Borrow();
    NewScore s;
    // Rows are streamed, not collected, and one object is refilled for each, so the callback must
    // copy what it wants to keep. The connection stays borrowed until the last row.
    c->Each(sql::kAllSubmissions, {}, [&](std::vector<Value>& r) {
      const std::string hash = Text(r[0]);
      // An empty hash is handed on as none, so importing the row again gives it a group of its
      // own.
      s.machine_hash = hash.empty() ? std::nullopt : std::optional(hash);
      s.speed = static_cast<int>(Integer(r[1]));
      s.cpu_name = Text(r[2]);
      s.vendor = Text(r[3]);
      s.speed_published = Text(r[4]);
      s.signature = Text(r[5]);
      s.version = Text(r[6]);
      s.submitted_at = Integer(r[7]);
      row(s);
    });
  }

  std::int64_t Import(const std::function<bool(NewScore&)>& next) override {
    auto c = pool_.Borrow();
    const std::lock_guard writing(write_mutex_);
    WriteTransaction transaction(*c);
    std::int64_t added = 0;
    std::string group;
    // All rows share one transaction: an exception from `next` or an insert undoes the whole
    // import. `next` must set every field, since `s` keeps the previous row's values, and must not
    // call Add, which would wait for the mutex held here.
    for (NewScore s; next(s); ++added) Insert(*c, s, group);
    transaction.Commit();
    return added;
  }

  int SchemaVersion() override { return static_cast<int>(pool_.Borrow()->Number(sql::kReadVersion, {})); }

 private:
  static constexpr sql::Dialect kDialect = sql::Dialect::kSqlite;

  // Keeps one submission and makes it its group's best when it beats it;
  // returns its id and sets `group`.
  static std::int64_t Insert(Connection& c, const NewScore& s, std::string& group) {
    const std::int64_t id = c.Number(sql::kInsertSubmission, {s.machine_hash.value_or(""), s.speed, s.cpu_name, s.vendor,
                                                             s.speed_published, s.signature, s.version, s.submitted_at});
    // Hash "ab" with CPU "X" gives "ab\nX", so equal pairs share a group; without a hash, id 57
    // gives "#57", a group of one. The id is needed here, hence the insert comes first.
    group = s.machine_hash ? *s.machine_hash + "\n" + s.cpu_name : "#" + std::to_string(id);
    // The folded name is stored beside the original because Table folds its search text the same
    // way.
    c.Query(sql::kUpsertBest, {group, id, s.speed, s.cpu_name, SearchFold(s.cpu_name), s.vendor, s.speed_published,
                               s.signature, s.submitted_at});
    return id;
  }

  // The version is the number of steps already applied. With three steps known, a database at
  // version 1 runs steps[1] and steps[2] and is set to 3; steps may therefore be appended but not
  // reordered or removed.
  void Migrate() {
    auto c = pool_.Borrow();
    // The write lock is taken before the version is read, so two processes starting together
    // cannot both apply a step.
    WriteTransaction transaction(*c);
    c->Exec(sql::kCreateVersionTable);
    const auto rows = c->Query(sql::kReadVersion, {});
    if (rows.empty()) c->Exec(sql::kFirstVersion);
    const std::int64_t version = rows.empty() ? 0 : Integer(rows.front().front());
    const auto steps = sql::Migrations(kDialect);
    // Throwing here rolls back, leaving the newer database as it was.
    if (version > static_cast<std::int64_t>(steps.size()))
      throw StoreError("the database has schema version " + std::to_string(version) + ", newer than this site knows");
    // Exec runs every statement in a step's text, whereas Query would prepare just the first.
    for (auto step = static_cast<std::size_t>(version); step < steps.size(); ++step) c->Exec(steps[step]);
    c->Query(sql::kSetVersion, {static_cast<std::int64_t>(steps.size())});
    transaction.Commit();
  }

  Pool<Connection> pool_;
  // Taken after borrowing a connection, in Add and Import alike; keep that order, so that no
  // thread holds the mutex while waiting for the pool.
  std::mutex write_mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& file, std::size_t connections) {
  return std::make_unique<SqliteStore>(file, connections);
}

}  // namespace korvex::site
