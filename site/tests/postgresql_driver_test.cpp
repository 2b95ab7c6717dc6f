// The PostgreSQL driver sends statements whose rows are not needed together
// with the next one whose rows are: a failure among them must still fail the
// transaction where the caller looks (the next query or the commit), keep
// nothing of it, and leave the connection fit for the next transaction.

#include <gtest/gtest.h>

#include "site/core/store_error.h"
#include "site/store/postgresql_driver.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

class PostgresqlDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!database_.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
    driver_ = db::OpenPostgresql(database_.url(), 1, false);  // one connection: every transaction reuses it
    auto t = driver_->Write();
    t->Execute("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    t->Commit();
  }

  std::int64_t Items() {
    auto t = driver_->Read();
    return db::Integer(db::Single(t->Query("SELECT COUNT(*) FROM item")));
  }

  test::PostgresqlDatabase database_;
  std::unique_ptr<db::Driver> driver_;
};

// Each way a transaction's sent statements meet their failure.
struct FailedSend {
  const char* where;
  void (*finish)(db::Transaction& t);
};

const FailedSend kFailedSends[] = {
    {"at the commit", [](db::Transaction& t) { t.Commit(); }},
    {"at the next query", [](db::Transaction& t) { t.Query("SELECT id FROM item WHERE id = $1", {std::int64_t{1}}); }},
    {"among reads sent with the commit",
     [](db::Transaction& t) { t.QueryEachAndCommit({{"SELECT COUNT(*) FROM item WHERE id > $1", {std::int64_t{0}}}}); }},
};

TEST_F(PostgresqlDriverTest, ASentStatementThatFailsFailsItsTransactionWhereItIsLookedAtAndKeepsNothing) {
  for (const auto& failed : kFailedSends) {
    SCOPED_TRACE(failed.where);
    {
      auto t = driver_->Write();
      t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {std::int64_t{1}, "first"});
      t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {std::int64_t{1}, "the same key again"});
      t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {std::int64_t{2}, "after the failure"});
      EXPECT_THROW(failed.finish(*t), StoreError);
    }
    EXPECT_EQ(Items(), 0);
  }
  // The connection took the rollbacks and goes on.
  {
    auto t = driver_->Write();
    t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {std::int64_t{1}, "kept"});
    const auto rows = t->QueryEachAndCommit({{"SELECT name FROM item WHERE id = $1", {std::int64_t{1}}}});
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(db::Text(db::Single(rows[0])), "kept");
  }
  EXPECT_EQ(Items(), 1);
}

TEST_F(PostgresqlDriverTest, StatementsSentTogetherAnswerInOrderAndAnAbandonedTransactionKeepsNothing) {
  for (const std::int64_t second : {8, 7}) {  // the second insert succeeds, or fails on the key
    auto t = driver_->Write();
    t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {std::int64_t{7}, "never committed"});
    t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {second, "never committed"});
  }  // dropped without a commit: what is queued runs, then the rollback
  EXPECT_EQ(Items(), 0);

  {
    auto t = driver_->Write();
    for (std::int64_t id = 1; id <= 3; ++id) t->Send("INSERT INTO item (id, name) VALUES ($1, $2)", {id, "n"});
    const auto rows = t->QueryEach({{"SELECT COUNT(*) FROM item", {}},
                                    {"SELECT id FROM item WHERE id >= $1 ORDER BY id", {std::int64_t{2}}},
                                    {"SELECT id FROM item WHERE id > $1", {std::int64_t{9}}}});
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(db::Integer(db::Single(rows[0])), 3);
    EXPECT_EQ(rows[1], (db::Rows{{std::int64_t{2}}, {std::int64_t{3}}}));
    EXPECT_TRUE(rows[2].empty());
    t->Commit();
  }
  EXPECT_EQ(Items(), 3);
}

}  // namespace
}  // namespace korvex::site
