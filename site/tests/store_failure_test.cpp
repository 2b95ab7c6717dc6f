// Stores that fail fast and never acknowledge a score they have lost: a
// stalled writer elsewhere, a SQLite file deleted or replaced under the site,
// a store that can only be read, a PostgreSQL connection cut; and what makes
// a score durable (synchronisation before the answer, and of the file before
// its log goes at a checkpoint) and its place fair (an equal score sent again
// keeps its earlier date).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string_view>
#include <pqxx/pqxx>

#include "site/core/store_error.h"
#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// Only machine, speed and date vary. ExpectViewsAnswer relies on the fixed vendor.
NewScore Score(const char* machine, int speed, std::int64_t at = 1000) {
  return {std::string(machine), speed, "Pentium III", "Intel Corporation", "1.0 Ghz", "x86", "2.7", at};
}

// Runs three different reads. The store must already hold at least one score, all from Score,
// since exactly one vendor and a non-empty spread are expected.
void ExpectViewsAnswer(Store& store, std::int64_t rows) {
  EXPECT_EQ(store.Table({}).total, rows);
  EXPECT_EQ(store.Vendors(), std::vector<std::string>{"Intel Corporation"});
  EXPECT_FALSE(store.SpeedSpread().bars.empty());
}

TEST(StoreFailureTest, AStalledWriterElsewhereNeitherHoldsViewsNorASubmissionPastItsLimit) {
  test::TempDir dir;
  const auto file = dir.path() / "s.db";
  auto store = OpenStore("sqlite:" + file.string(), 2);
  store->Add(Score("a", 1000));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the store's
  // own write is blocked from here until the ROLLBACK.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ExpectViewsAnswer(*store, 1);
  const auto start = Clock::now();
  EXPECT_THROW(store->Add(Score("b", 2000)), StoreUnavailable);
  // The exception alone would not do: a store that gave up only after a long wait would throw as
  // well.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The same score goes in once the lock is gone, so the refusal has not left the store unusable;
  // the two rows are those of a and b.
  EXPECT_EQ(store->Add(Score("b", 2000)).table_rows, 2);
}

TEST(StoreFailureTest, APostgresqlTableLockedElsewhereFailsASubmissionWithinItsLimitWhileViewsAnswer) {
  test::PostgresqlDatabase database;
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  auto store = OpenStore(database.url(), 2);
  store->Add(Score("a", 1000));
  pqxx::connection other(database.url());
  pqxx::work holding(other);
  // EXCLUSIVE conflicts with the lock an INSERT takes but not with that of a plain SELECT. It
  // lasts as long as the transaction, until the abort below.
  holding.exec("LOCK TABLE submission IN EXCLUSIVE MODE");  // writers wait, readers do not
  ExpectViewsAnswer(*store, 1);
  const auto start = Clock::now();
  EXPECT_THROW(store->Add(Score("b", 2000)), StoreUnavailable);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  holding.abort();
  EXPECT_EQ(store->Add(Score("b", 2000)).table_rows, 2);
}

// A SQLite file as another program sees it: its submissions (-1 when it
// holds no table) and whether SQLite finds it whole.
struct FileFacts {
  std::int64_t submissions = -1;
  bool whole = false;
};

FileFacts FactsOf(const std::filesystem::path& file) {
  FileFacts facts;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    const auto single = [db](const char* sql, auto read) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        read(statement);
      sqlite3_finalize(statement);
    };
    single("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
      facts.whole = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    });
    single("SELECT COUNT(*) FROM submission", [&](sqlite3_stmt* s) { facts.submissions = sqlite3_column_int64(s, 0); });
  }
  sqlite3_close(db);
  return facts;
}

std::filesystem::path OnlyFileLike(const std::filesystem::path& folder, const std::string& part) {
  std::filesystem::path found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(part) != std::string::npos) found = entry.path();
  return found;
}

// How the file, or its log, can stop being the one the site opened; what
// the one line says; where every acknowledged score is once the site has
// stopped, and what the path holds then.
struct LostFile {
  const char* how;
  void (*lose)(const std::filesystem::path& file, const std::filesystem::path& other);
  const char* said;
  const char* kept_in;            // a file of the folder whose name holds this
  std::int64_t at_path_after;     // submissions at the path after the restart, before a new one
};

const LostFile kLostFiles[] = {
    {"moved", [](const auto& f, const auto&) { std::filesystem::rename(f, f.string() + ".elsewhere"); },
     "was moved to", ".elsewhere", 0},
    {"deleted", [](const auto& f, const auto&) { std::filesystem::remove(f); }, "was deleted", ".saved-", 0},
    {"replaced by another site's file", [](const auto& f, const auto& other) { std::filesystem::rename(other, f); },
     "was replaced by another file", ".saved-", 3},
    {"overwritten by another site's file",
     [](const auto& f, const auto& other) {
       std::filesystem::copy_file(other, f, std::filesystem::copy_options::overwrite_existing);
     },
     "was overwritten in place", nullptr, 3},
    {"its log deleted", [](const auto& f, const auto&) { std::filesystem::remove(f.string() + "-wal"); },
     "lost its log", "s.db", 20},
};

TEST(StoreFailureTest, AFileOrLogLostWhileRunningKeepsEveryAcknowledgedScoreAndNeverReadsALogIntoAnotherFile) {
  for (const auto& lost : kLostFiles) {
    for (const bool probed : {true, false}) {  // a score arrives after the loss, or the site just stops
      SCOPED_TRACE(std::string(lost.how) + (probed ? ", then a score" : ", then the stop"));
      test::TempDir dir;
      const auto file = dir.path() / "s.db";
      const auto other = dir.path() / "other-site.db";
      for (int i = 0; i < 3; ++i) OpenStore("sqlite:" + other.string(), 1)->Add(Score(("o" + std::to_string(i)).c_str(), 500));
      auto store = OpenStore("sqlite:" + file.string(), 2);
      for (int i = 0; i < 20; ++i) store->Add(Score(("m" + std::to_string(i)).c_str(), 1000 + i));
      ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal"));  // the latest scores are in the log only
      lost.lose(file, other);
      ::testing::internal::CaptureStderr();
      if (probed) {
        for (const char* machine : {"x", "y"}) {
          try {
            store->Add(Score(machine, 3000));
            ADD_FAILURE() << "a score was acknowledged into a lost file";
          } catch (const StoreUnavailable& e) {
            EXPECT_THAT(e.what(), HasSubstr(lost.said));
          }
        }
      }
      store.reset();
      const std::string log = ::testing::internal::GetCapturedStderr();
      EXPECT_THAT(log, HasSubstr(lost.said));
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

      if (lost.kept_in != nullptr) {
        const auto kept = OnlyFileLike(dir.path(), lost.kept_in);
        ASSERT_FALSE(kept.empty()) << log;
        const FileFacts facts = FactsOf(kept);
        EXPECT_EQ(facts.submissions, 20) << kept;
        EXPECT_TRUE(facts.whole) << kept;
      }
      // The restart: whatever is at the path now is read as it is, never
      // through the lost file's log.
      auto again = OpenStore("sqlite:" + file.string(), 1);
      EXPECT_EQ(again->SubmissionCount(), lost.at_path_after);
      again->Add(Score("z", 4000));
      again.reset();
      const FileFacts after = FactsOf(file);
      EXPECT_TRUE(after.whole);
      EXPECT_EQ(after.submissions, lost.at_path_after + 1);
    }
  }
}

class ReadOnlyStoreTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReadOnlyStoreTest, AReadOnlyStoreShowsTheTableAndRefusesScores) {
  test::FreshDatabase database(GetParam());
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  // This store is a temporary, destroyed at the end of the statement, so the score is stored and
  // the writer gone before the read-only store opens.
  OpenStore(database.address(), 1)->Add(Score("a", 1000));
  auto store = OpenStore(database.address(), 1, true);
  ExpectViewsAnswer(*store, 1);
  EXPECT_THROW(store->Add(Score("b", 2000)), StoreUnavailable);
  // The refused score must not have been counted either.
  EXPECT_EQ(store->SubmissionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadOnlyStoreTest, ::testing::Values("sqlite", "postgresql"));

// A read-only site needs a table to serve: an empty or missing file is
// refused saying how to make one.
TEST(StoreFailureTest, AReadOnlySiteOverAnEmptyOrMissingFileSaysHowToMakeOne) {
  test::TempDir dir;
  std::ofstream(dir.path() / "empty.db").flush();
  for (const char* name : {"empty.db", "missing.db"}) {
    try {
      OpenStore("sqlite:" + (dir.path() / name).string(), 1, true);
      ADD_FAILURE() << name << " opened";
    } catch (const StoreError& e) {
      EXPECT_THAT(e.what(), HasSubstr("once without --read-only")) << name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.db"));
}

TEST(StoreFailureTest, AFileOrFolderThatCannotBeWrittenOpensReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root, which may write anything: test_site_unprivileged runs this as nobody";
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
    test::TempDir dir;
    const auto file = dir.path() / "s.db";
    OpenStore("sqlite:" + file.string(), 1)->Add(Score("a", 1000));
    std::filesystem::permissions(folder ? dir.path() : file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ::testing::internal::CaptureStderr();
    auto store = OpenStore("sqlite:" + file.string(), 1);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("serving it read-only"));
    ExpectViewsAnswer(*store, 1);
    EXPECT_THROW(store->Add(Score("b", 2000)), StoreUnavailable);
    store.reset();
    std::filesystem::permissions(folder ? dir.path() : file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

TEST(StoreFailureTest, APostgresqlOutageIsOneLinePerEventAndTheStoreComesBack) {
  test::PostgresqlDatabase database;
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  auto store = OpenStore(database.url(), 1);
  store->Add(Score("a", 1000));
  {
    pqxx::connection admin(database.url());
    pqxx::nontransaction w(admin);
    w.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
           "AND pid <> pg_backend_pid()");
  }
  try {
    store->Table({});
    ADD_FAILURE() << "a cut connection went unnoticed";
  } catch (const StoreUnavailable& e) {
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
  }
  EXPECT_EQ(store->Table({}).total, 1);
  // A server that refuses the connection (port 1 has none) is one line too.
  try {
    OpenStore("postgresql://127.0.0.1:1/korvex", 1);
    ADD_FAILURE() << "a refused connection went unnoticed";
  } catch (const StoreUnavailable& e) {
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
  }
}

// An equal score sent again keeps its earlier date, and so its place ahead
// of another machine that reached the same speed in between.
class FairPlaceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FairPlaceTest, AnEqualScoreSentAgainKeepsItsDateAndPlace) {
  test::FreshDatabase database(GetParam());
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  auto store = OpenStore(database.address(), 1);
  store->Add(Score("a", 1500, 1));
  store->Add(Score("b", 1500, 2));
  // All three scores have speed 1500, so the date decides the place. Had a taken the new date 3, b
  // with date 2 would lead and a's best rank would be 2; with date 1 kept, a stays first and the
  // dates read 1, 2.
  const Stored again = store->Add(Score("a", 1500, 3));
  EXPECT_EQ(again.best_rank, 1);
  const auto rows = store->Table({}).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].submitted_at, 1);
  EXPECT_EQ(rows[1].submitted_at, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, FairPlaceTest, ::testing::Values("sqlite", "postgresql"));

// A VFS over the default one that counts the syncs of every file; the
// writes to the database files and to their write-ahead logs, with how many
// of them a sync of that file has covered; and each time a log is truncated
// or deleted, whether the database file's writes were all synced by then.
struct Writes {
  std::atomic<int> made{0};
  std::atomic<int> synced{0};
  bool AllSynced() const { return synced == made; }
};
std::atomic<int> syncs{0};
Writes wal_writes;
Writes main_writes;
std::atomic<int> log_cuts{0};
std::atomic<int> log_cuts_over_unsynced_writes{0};
// The VFS that does the real work. The test sets it before any file is opened through
// CountingOpen.
sqlite3_vfs* real_vfs = nullptr;

void NoteLogCut() {
  ++log_cuts;
  if (!main_writes.AllSynced()) ++log_cuts_over_unsynced_writes;
}

struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;
  Writes* writes;  // null for the other files (journals, temporary files)
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }
Writes* WritesOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->writes; }

const sqlite3_io_methods kCountingMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      const int written = Real(f)->pMethods->xWrite(Real(f), b, n, o);
      if (WritesOf(f) != nullptr) ++WritesOf(f)->made;
      return written;
    },
    [](sqlite3_file* f, sqlite3_int64 s) {
      if (WritesOf(f) == &wal_writes) NoteLogCut();
      return Real(f)->pMethods->xTruncate(Real(f), s);
    },
    [](sqlite3_file* f, int flags) {
      ++syncs;
      Writes* writes = WritesOf(f);
      const int before = writes != nullptr ? writes->made.load() : 0;
      const int synced = Real(f)->pMethods->xSync(Real(f), flags);
      if (writes != nullptr && synced == SQLITE_OK) {
        int covered = writes->synced;
        while (covered < before && !writes->synced.compare_exchange_weak(covered, before)) {
        }
      }
      return synced;
    },
    [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int p, int s, int e, void volatile** m) { return Real(f)->pMethods->xShmMap(Real(f), p, s, e, m); },
    [](sqlite3_file* f, int o, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), o, n, flags); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
};

int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
  auto* counting = reinterpret_cast<CountingFile*>(file);
  counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
  counting->writes = (flags & SQLITE_OPEN_WAL) != 0 ? &wal_writes : (flags & SQLITE_OPEN_MAIN_DB) != 0 ? &main_writes : nullptr;
  const int opened = real_vfs->xOpen(real_vfs, name, counting->real, flags, out);
  counting->base.pMethods = counting->real->pMethods != nullptr ? &kCountingMethods : nullptr;
  return opened;
}

// SQLite deletes a database's log when its last connection closes.
int CountingDelete(sqlite3_vfs*, const char* name, int sync_folder) {
  if (std::string_view(name).ends_with("-wal")) NoteLogCut();
  return real_vfs->xDelete(real_vfs, name, sync_folder);
}

// The counting VFS as the default one while the test runs.
class StoreDurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    real_vfs = sqlite3_vfs_find(nullptr);
    ASSERT_NE(real_vfs, nullptr);
    counting_ = *real_vfs;
    counting_.zName = "korvex-counting";
    counting_.szOsFile = static_cast<int>(sizeof(CountingFile)) + real_vfs->szOsFile;
    counting_.xOpen = CountingOpen;
    counting_.xDelete = CountingDelete;
    counting_.pNext = nullptr;
    ASSERT_EQ(sqlite3_vfs_register(&counting_, 1), SQLITE_OK);
  }
  void TearDown() override { sqlite3_vfs_unregister(&counting_); }

  test::TempDir dir_;

 private:
  sqlite3_vfs counting_{};
};

TEST_F(StoreDurabilityTest, EachSubmissionIsSyncedToDiskBeforeAddReturns) {
  auto store = OpenStore("sqlite:" + (dir_.path() / "s.db").string(), 1);
  for (const int speed : {1000, 2000, 3000}) {
    const int before = syncs;
    store->Add(Score("a", speed));
    EXPECT_GE(syncs - before, 1) << "a submission was answered before it reached the disk";
    EXPECT_GT(wal_writes.made, 0);
    EXPECT_TRUE(wal_writes.AllSynced()) << "a write to the log was left unsynced when the submission was answered";
  }
}

// A checkpoint copies the log into the database file; the log may go only
// once that copy is on disk, or a power cut loses the scores it held.
TEST_F(StoreDurabilityTest, TheFileIsSyncedBeforeItsLogIsRemovedAtACheckpoint) {
  const auto file = dir_.path() / "s.db";
  auto store = OpenStore("sqlite:" + file.string(), 1);
  for (const int speed : {1000, 2000, 3000}) store->Add(Score("a", speed));
  const int writes_before = main_writes.made;
  const int cuts_before = log_cuts;
  const int unsynced_before = log_cuts_over_unsynced_writes;
  store.reset();  // the last connection checkpoints and deletes the log
  ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  EXPECT_GT(main_writes.made, writes_before) << "the stop copied nothing from the log";
  EXPECT_GT(log_cuts, cuts_before);
  EXPECT_EQ(log_cuts_over_unsynced_writes, unsynced_before) << "a log was removed before the database file it was copied into was synced";
}

}  // namespace
}  // namespace korvex::site
