#include "site/store/sqlite_driver.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "site/core/event_log.h"
#include "site/core/html.h"
#include "site/core/store_error.h"
#include "site/store/pool.h"
#include "site/store/sqlite_cause.h"
#include "site/store/sqlite_file_guard.h"
#include "site/store/wal_sync.h"

namespace korvex::site::db {
namespace {

using namespace std::chrono_literals;

// A request gives up on a lock held elsewhere well within the site's 2 s
// answer limit; waiting for this process's own writer counts towards it.
constexpr int kRequestBusyMs = 800;
constexpr int kBulkBusyMs = 60000;
constexpr auto kRequestPatience = 1000ms;
constexpr auto kBulkPatience = 120000ms;
constexpr int kCheckpointPages = 10000;  // about 40 MB of log; SQLite's default is 1000
constexpr const char* kRequestCache = "PRAGMA cache_size=-8192; PRAGMA temp_store=DEFAULT";  // KiB
// Bulk work sorts whole tables: in memory rather than in temporary files.
constexpr const char* kBulkCache = "PRAGMA cache_size=-524288; PRAGMA temp_store=MEMORY";

// A failure of SQLite's, told as `message`.
[[noreturn]] void Throw(int code, const std::string& message) {
  const int primary = code & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY)
    throw StoreUnavailable(message);
  throw StoreError(message);
}

[[noreturn]] void Fail(int code, const std::string& why) { Throw(code, "SQLite: " + why); }

// A file: address, so the path may hold any character.
std::string Uri(const std::filesystem::path& file, const char* options) {
  return "file:" + UrlEncode(std::filesystem::absolute(file).string()) + options;
}

class Connection {
 public:
  // `disowned` tells, when the connection closes, that the file at its path
  // is no longer the one it opened: closing then leaves that path's files be.
  // `options`: the file: address's query ("?mode=ro"), or "".
  Connection(const std::filesystem::path& file, const char* options, int flags, const std::atomic<bool>& disowned)
      : disowned_(disowned) {
    int code = sqlite3_open_v2(Uri(file, options).c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (code == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      Patience(kRequestBusyMs);
      // The header is read at once, so a file that is no database is named
      // here rather than at the first request.
      code = sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
      const std::string why = db_ != nullptr ? SqliteCause(code, sqlite3_system_errno(db_)) : "out of memory";
      sqlite3_close(db_);
      Throw(code, "cannot open the database " + file.string() + ": " + why);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement.handle);
    if (disowned_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    sqlite3_close(db_);
  }

  // Copies every committed page of the log into the file the connection
  // opened, wherever it is now; false when a reader held part of it back.
  bool CheckpointAll() {
    const Rows done = Query("PRAGMA wal_checkpoint(TRUNCATE)", {});
    return !done.empty() && done[0].size() == 3 && Integer(done[0][0]) == 0;
  }

  // A copy of the whole database as this connection sees it, in a new file.
  void SaveTo(const std::filesystem::path& copy) {
    sqlite3* target = nullptr;
    int code = sqlite3_open_v2(copy.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup* backup = code == SQLITE_OK ? sqlite3_backup_init(target, "main", db_, "main") : nullptr;
    if (backup != nullptr) {
      sqlite3_backup_step(backup, -1);
      code = sqlite3_backup_finish(backup);
    } else if (code == SQLITE_OK) {
      code = sqlite3_errcode(target);
    }
    const std::string why = target != nullptr ? sqlite3_errmsg(target) : "out of memory";
    sqlite3_close(target);
    if (code != SQLITE_OK) throw StoreError("cannot save a copy to " + copy.string() + ": " + why);
  }

  void Patience(int ms) { sqlite3_busy_timeout(db_, ms); }

  // The write-ahead log's name and the VFS that opens it.
  std::string WalName() const { return sqlite3_filename_wal(sqlite3_db_filename(db_, "main")); }
  sqlite3_vfs* Vfs() const {
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
    return vfs;
  }

  // The pace whose settings the connection has now (they last until changed).
  std::optional<Pace> pace;

  void Exec(const std::string& sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
      const std::string why = message != nullptr ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      Fail(code, why);
    }
  }

  Rows Query(const std::string& sql, const std::vector<Value>& params) {
    const Statement& prepared = Prepared(sql);
    sqlite3_stmt* statement = prepared.handle;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size() && i < prepared.slot_of.size(); ++i) {
      const int index = prepared.slot_of[i];
      if (index == 0) continue;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        sqlite3_bind_int64(statement, index, *n);
      } else {
        const std::string& text = std::get<std::string>(params[i]);
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    Rows rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
          row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(std::string(text != nullptr ? text : ""));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    if (step != SQLITE_DONE) Fail(step, sqlite3_errmsg(db_));
    return rows;
  }

 private:
  // A prepared statement and where each parameter binds: $N names the N-th
  // parameter wherever it first appears in the text. Looking a name up costs
  // a walk over all of them, so it is done once, not at every row of a bulk
  // INSERT with thousands of parameters.
  struct Statement {
    sqlite3_stmt* handle = nullptr;
    std::vector<int> slot_of;  // parameter N - 1 -> SQLite's index, 0 when unused
  };

  const Statement& Prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    Statement statement;
    const int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement.handle, nullptr);
    if (code != SQLITE_OK) Fail(code, sqlite3_errmsg(db_));
    for (int index = 1; index <= sqlite3_bind_parameter_count(statement.handle); ++index) {
      const char* name = sqlite3_bind_parameter_name(statement.handle, index);
      if (name == nullptr || name[0] != '$') continue;
      const auto n = static_cast<std::size_t>(std::strtoul(name + 1, nullptr, 10));
      if (n == 0) continue;
      if (statement.slot_of.size() < n) statement.slot_of.resize(n, 0);
      statement.slot_of[n - 1] = index;
    }
    return statements_.emplace(sql, std::move(statement)).first->second;
  }

  const std::atomic<bool>& disowned_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Statement> statements_;
};

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

bool FolderWritable(const std::filesystem::path& file) { return access(FolderOf(file).c_str(), W_OK) == 0; }

// SQLite writes the file and, beside it, its journal and WAL index.
bool Writable(const std::filesystem::path& file) {
  return FolderWritable(file) && (access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0);
}

class SqliteDriver;

class SqliteTransaction final : public Transaction {
 public:
  SqliteTransaction(SqliteDriver& driver, Pool<Connection>& pool, Pace pace, const char* begin);
  ~SqliteTransaction() override {
    if (committed_) return;
    try {
      lease_->Query("ROLLBACK", {});
    } catch (const StoreError&) {  // nothing more can be done; the connection stays usable
    }
  }
  void Execute(const std::string& sql) override { lease_->Exec(sql); }
  Rows Query(const std::string& sql, const std::vector<Value>& params) override { return lease_->Query(sql, params); }
  void Commit() override;
  std::function<void()> CommitBeforeSync() override;

 private:
  SqliteDriver& driver_;
  Pool<Connection>::Lease lease_;
  bool writing_;
  bool committed_ = false;
};

class SqliteDriver final : public Driver {
 public:
  SqliteDriver(const std::filesystem::path& file, std::size_t readers, bool read_only)
      : file_(file),
        writable_(!read_only && Writable(file)),
        guard_(file),
        writer_(writable_ ? 1 : 0, [this] { return OpenWriter(); }),
        readers_(readers, [this] { return OpenReader(); }) {
    if (!read_only && !writable_)
      std::cerr << "korvex-site: " << file_.string() << " or its folder cannot be written: serving it read-only"
                << std::endl;
  }

  // A file lost while no score came is kept safe as the site stops.
  ~SqliteDriver() override {
    if (!writable_) return;
    try {
      auto writer = writer_.Borrow(kRequestPatience);
      KeepWhatWasAcknowledged(*writer);
    } catch (const StoreError& e) {
      EventLog::Site().Report("the SQLite file " + file_.string() + " could not be checked at the stop", e.what());
    }
  }

  const SqlDialect& sql_dialect() const override { return SqliteDialect(); }
  bool writable() const override { return writable_; }

  std::unique_ptr<Transaction> Write(Pace pace) override {
    if (!writable_) throw StoreUnavailable("the SQLite file " + file_.string() + " is open read-only");
    if (disowned_) {
      const std::lock_guard lock(loss_mutex_);
      throw StoreUnavailable(loss_message_);
    }
    // BEGIN IMMEDIATE takes the write lock at once, so two writers never
    // deadlock upgrading read locks.
    return std::make_unique<SqliteTransaction>(*this, writer_, pace, "BEGIN IMMEDIATE");
  }

  std::unique_ptr<Transaction> Read(Pace pace) override {
    return std::make_unique<SqliteTransaction>(*this, readers_, pace, "BEGIN");
  }

  // Called after a write transaction's COMMIT returned, still holding the
  // writer: its number, for SyncThrough.
  std::uint64_t CountCommit() { return ++commits_; }

  // Returns once commit number `commit` and every one before it are on
  // disk. One sync covers every commit that ended before it began, so
  // callers arriving together share it.
  void SyncThrough(std::uint64_t commit) {
    if (!wal_name_) return;  // SQLite synced it in its commit
    const std::lock_guard lock(sync_mutex_);
    if (synced_ >= commit) return;
    const std::uint64_t ended = commits_;
    if (!wal_) wal_.emplace(vfs_, *wal_name_);
    wal_->Sync();
    synced_ = ended;
  }

  // Called on the writer, inside its transaction, before it commits: a score
  // must never be acknowledged into a file nobody will open again.
  bool FileIsStillOurs() const { return !disowned_ && guard_.Check() == FileLoss::kNone; }
  // Called on the writer after each commit: the file as the site left it.
  void RememberFile() { guard_.Remember(); }

  // Once the file or its log is lost, on the writer outside any transaction:
  // what the site acknowledged is put where it is kept (the moved file, a
  // saved copy), the log beside the path is taken away so that it is never
  // read into another file, and one line says what happened and what to do.
  // Repeated at the stop when a reader held the log back the first time.
  // Returns what happened, as the log says it.
  std::string KeepWhatWasAcknowledged(Connection& writer) {
    const std::lock_guard lock(loss_mutex_);
    if (kept_) return loss_message_;
    if (loss_ == FileLoss::kNone) loss_ = guard_.Check();
    if (loss_ == FileLoss::kNone) return {};
    disowned_ = true;
    const std::string path = file_.string();
    const bool our_log = guard_.LogIsOurs();
    const std::string saved = path + ".saved-" + std::to_string(std::time(nullptr));
    const std::string aside = guard_.log().string() + ".set-aside-" + std::to_string(std::time(nullptr));
    const std::string refused = " Scores are refused until the site restarts";
    std::string what;
    try {
      switch (loss_) {
        case FileLoss::kMoved:
        case FileLoss::kLogLost:
          kept_ = writer.CheckpointAll();
          what = loss_ == FileLoss::kMoved
                     ? "was moved to " + guard_.WhereNow() + " while the site ran; every score it acknowledged " +
                           (kept_ ? "is in that file." : "goes into that file when the site stops.") + refused +
                           ": move the file back first, or the site starts a new, empty table at " + path + "."
                     : "lost its log (" + guard_.log().string() + ") while the site ran; every score it acknowledged " +
                           (kept_ ? "is in the file." : "goes into the file when the site stops.") + refused + ".";
          break;
        case FileLoss::kDeleted:
        case FileLoss::kReplaced:
          writer.SaveTo(saved);
          kept_ = true;
          what = std::string(loss_ == FileLoss::kDeleted ? "was deleted" : "was replaced by another file") +
                 " while the site ran; every score it acknowledged was saved to " + saved + "." + refused +
                 (loss_ == FileLoss::kDeleted ? ": move the copy to " + path + " first, or the site starts a new, "
                                                "empty table."
                                              : "; it then serves the replacement, which was left as it is.");
          break;
        case FileLoss::kOverwritten:
          if (our_log) std::filesystem::rename(guard_.log(), aside);
          kept_ = true;
          what = "was overwritten in place while the site ran; the scores it held went with its old content, " +
                 (our_log ? "and its log, which belongs to that content, was set aside as " + aside
                          : std::string("and its log is gone")) +
                 " so that it is never read into the new one." + refused + "; it then serves the new content.";
          break;
        case FileLoss::kNone:
          break;
      }
      if (kept_ && our_log && loss_ != FileLoss::kOverwritten) std::filesystem::remove(guard_.log());
      if (kept_ && our_log) std::filesystem::remove(guard_.index());
    } catch (const std::exception& e) {
      what = "was lost while the site ran, and what it acknowledged could not be kept: " + std::string(e.what()) +
             "; its log " + guard_.log().string() + " holds the latest scores." + refused + ".";
    }
    loss_message_ = "the SQLite file " + path + " " + what;
    EventLog::Site().Report(loss_message_, "");
    return loss_message_;
  }

 private:
  std::unique_ptr<Connection> OpenWriter() {
    auto c = std::make_unique<Connection>(file_, "", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, disowned_);
    const bool wal = Text(Single(c->Query("PRAGMA journal_mode=WAL", {}))) == "wal";
    // In WAL mode a commit is synced by SyncThrough once it has ended, so
    // the next writer need not wait for the disk (NORMAL still syncs around
    // each checkpoint). Where WAL cannot be had, SQLite syncs every commit.
    c->Exec(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    // A submission changes pages all over the indexes: a longer log between
    // checkpoints lets one checkpoint copy a page once for many commits.
    c->Exec("PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages));
    if (wal) {
      wal_name_ = c->WalName();
      vfs_ = c->Vfs();
    }
    guard_.Remember();
    return c;
  }

  std::unique_ptr<Connection> OpenReader() {
    if (writable_) {
      auto c = std::make_unique<Connection>(file_, "", SQLITE_OPEN_READWRITE, disowned_);
      c->Exec("PRAGMA query_only=1");
      return c;
    }
    // Without write access to the folder SQLite cannot make the WAL index
    // beside the file; nobody here writes it, so it is read as it stands.
    auto c = std::make_unique<Connection>(file_, FolderWritable(file_) ? "?mode=ro" : "?immutable=1",
                                          SQLITE_OPEN_READONLY, disowned_);
    return c;
  }

  const std::filesystem::path file_;
  const bool writable_;
  // Set while the writer opens, before any commit.
  std::optional<std::string> wal_name_;
  sqlite3_vfs* vfs_ = nullptr;
  std::atomic<std::uint64_t> commits_{0};
  std::mutex sync_mutex_;
  std::uint64_t synced_ = 0;    // guarded by sync_mutex_
  std::optional<WalSync> wal_;  // guarded by sync_mutex_; opened at the first sync
  std::atomic<bool> disowned_{false};  // the file or its log was lost: no more writes
  std::mutex loss_mutex_;
  FileLoss loss_ = FileLoss::kNone;  // guarded by loss_mutex_
  bool kept_ = false;                // guarded by loss_mutex_: what was acknowledged is safe
  std::string loss_message_;         // guarded by loss_mutex_
  // Declared before the connections, so its descriptor closes after them.
  SqliteFileGuard guard_;
  Pool<Connection> writer_;
  Pool<Connection> readers_;
};

SqliteTransaction::SqliteTransaction(SqliteDriver& driver, Pool<Connection>& pool, Pace pace, const char* begin)
    : driver_(driver),
      lease_(pool.Borrow(pace == Pace::kBulk ? kBulkPatience : kRequestPatience)),
      writing_(std::string_view(begin) != "BEGIN") {
  lease_->Patience(pace == Pace::kBulk ? kBulkBusyMs : kRequestBusyMs);
  // A bulk transaction builds indexes over the whole table: a large page
  // cache keeps them off the disk until the commit.
  if (lease_->pace != pace) {
    lease_->Exec(pace == Pace::kBulk ? kBulkCache : kRequestCache);
    lease_->pace = pace;
  }
  // A kept statement: every request begins and ends a transaction.
  lease_->Query(begin, {});
}

void SqliteTransaction::Commit() { CommitBeforeSync()(); }

std::function<void()> SqliteTransaction::CommitBeforeSync() {
  if (writing_ && !driver_.FileIsStillOurs()) {
    lease_->Query("ROLLBACK", {});
    committed_ = true;  // nothing is left to roll back
    throw StoreUnavailable(driver_.KeepWhatWasAcknowledged(*lease_));
  }
  lease_->Query("COMMIT", {});
  committed_ = true;
  if (!writing_) return [] {};
  driver_.RememberFile();
  return [&driver = driver_, commit = driver_.CountCommit()] { driver.SyncThrough(commit); };
}

}  // namespace

std::unique_ptr<Driver> OpenSqlite(const std::filesystem::path& file, std::size_t readers, bool read_only) {
  // What SQLite would only call "unable to open database file".
  std::error_code unknown;
  const auto folder = std::filesystem::status(FolderOf(file), unknown).type();
  if (folder == std::filesystem::file_type::not_found)
    throw StoreError("cannot open the database " + file.string() + ": its folder does not exist");
  if (folder != std::filesystem::file_type::directory && folder != std::filesystem::file_type::none)
    throw StoreError("cannot open the database " + file.string() + ": " + FolderOf(file).string() + " is not a folder");
  const auto type = std::filesystem::status(file, unknown).type();
  if (type == std::filesystem::file_type::directory)
    throw StoreError("cannot open the database " + file.string() + ": it is a folder, not a file");
  if (type == std::filesystem::file_type::not_found && read_only)
    throw StoreError("the SQLite file " + file.string() +
                     " does not exist; a read-only site serves an existing table (start it once without --read-only "
                     "to create one)");
  if (type == std::filesystem::file_type::not_found && !FolderWritable(file))
    throw StoreError("cannot create the database " + file.string() + ": its folder cannot be written");
  return std::make_unique<SqliteDriver>(file, std::max<std::size_t>(readers, 1), read_only);
}

}  // namespace korvex::site::db
