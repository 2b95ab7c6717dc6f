// Submissions written together: each caller is answered only after the
// transaction holding its step committed, a step that fails is undone alone,
// and a database failure fails every step of its transaction. Whatever the
// batches turn out to be, a caller told "stored" finds its row, and a caller
// told "failed" does not.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "site/core/store_error.h"
#include "site/store/group_commit.h"
#include "site/store/sqlite_driver.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

enum class Outcome { kStored, kOwnError, kStoreUnavailable };

TEST(GroupCommitTest, ACallerToldStoredFindsItsRowAndOneToldFailedDoesNot) {
  test::TempDir dir;
  auto driver = db::OpenSqlite(dir.path() / "g.db", 1, false);
  {
    auto t = driver->Write();
    t->Execute("CREATE TABLE step (n INTEGER PRIMARY KEY)");
    t->Commit();
  }
  GroupCommit group(*driver, 4);
  constexpr int kThreads = 8;
  constexpr int kStepsEach = 40;
  // Every seventh step fails on its own; every thirty-first fails as the
  // database would, taking its whole transaction with it.
  const auto own_error = [](int n) { return n % 7 == 3; };
  const auto database_error = [](int n) { return n % 31 == 5; };
  std::vector<Outcome> outcomes(kThreads * kStepsEach);
  std::vector<std::thread> threads;
  for (int c = 0; c < kThreads; ++c) {
    threads.emplace_back([&, c] {
      for (int i = 0; i < kStepsEach; ++i) {
        const int n = c * kStepsEach + i;
        try {
          const Stored stored = group.Run([&](db::Transaction& t) {
            t.Query("INSERT INTO step (n) VALUES ($1)", {std::int64_t{n}});
            if (own_error(n)) throw StoreError("this step's own fault");
            if (database_error(n)) throw StoreUnavailable("the database went away");
            Stored s;
            s.id = n;
            return s;
          });
          EXPECT_EQ(stored.id, n);  // each caller gets its own step's result
          outcomes[static_cast<std::size_t>(n)] = Outcome::kStored;
        } catch (const StoreUnavailable&) {
          outcomes[static_cast<std::size_t>(n)] = Outcome::kStoreUnavailable;
        } catch (const StoreError&) {
          outcomes[static_cast<std::size_t>(n)] = Outcome::kOwnError;
        }
      }
    });
  }
  for (auto& t : threads) t.join();

  std::set<std::int64_t> rows;
  for (const auto& r : driver->Read()->Query("SELECT n FROM step")) rows.insert(db::Integer(r[0]));
  std::size_t stored = 0;
  for (int n = 0; n < kThreads * kStepsEach; ++n) {
    const Outcome o = outcomes[static_cast<std::size_t>(n)];
    EXPECT_EQ(o == Outcome::kStored, rows.count(n) == 1) << "step " << n;
    if (own_error(n)) {
      // its own error, or the database's when its batch met one
      EXPECT_NE(o, Outcome::kStored) << "step " << n;
    } else if (database_error(n)) {
      EXPECT_EQ(o, Outcome::kStoreUnavailable) << "step " << n;
    }
    stored += o == Outcome::kStored;
  }
  // Faults of single steps cost only those steps (and the batches of the
  // database's faults), so most of the rest are stored.
  EXPECT_GT(stored, static_cast<std::size_t>(kThreads * kStepsEach / 2));
}

}  // namespace
}  // namespace korvex::site
