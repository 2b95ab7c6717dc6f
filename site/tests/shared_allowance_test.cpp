// The submission allowance kept in PostgreSQL: processes over one database
// share each address's limit, a submission given back counts again, addresses
// are independent, and a bucket refills over a minute.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pqxx/pqxx>
#include <thread>

#include "site/store/shared_allowance.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

// Moves every bucket's last change `seconds` into the past, as if that much
// time had gone by.
void Age(const std::string& url, int seconds) {
  pqxx::connection c(url);
  pqxx::nontransaction(c).exec("UPDATE submission_allowance SET updated = updated - interval '" +
                               std::to_string(seconds) + " seconds'");
}

TEST(SharedAllowanceTest, ProcessesOverOneDatabaseShareEachAddresssLimit) {
  test::PostgresqlDatabase database;
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  auto one = OpenSharedAllowance(database.url(), 3);
  auto two = OpenSharedAllowance(database.url(), 3);  // another process's
  ASSERT_TRUE(one && two);

  EXPECT_TRUE(one->Take("192.0.2.1"));
  EXPECT_TRUE(two->Take("192.0.2.1"));
  EXPECT_TRUE(one->Take("192.0.2.1"));
  EXPECT_FALSE(two->Take("192.0.2.1"));
  EXPECT_FALSE(one->Take("192.0.2.1"));
  EXPECT_TRUE(two->Take("2001:db8::1"));  // another address has its own

  one->GiveBack("192.0.2.1");
  EXPECT_TRUE(two->Take("192.0.2.1"));
  EXPECT_FALSE(one->Take("192.0.2.1"));

  Age(database.url(), 20);  // a third of a minute refills one of three
  EXPECT_TRUE(one->Take("192.0.2.1"));
  EXPECT_FALSE(two->Take("192.0.2.1"));
  Age(database.url(), 3600);  // never more than a full bucket
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(two->Take("192.0.2.1")) << i;
  EXPECT_FALSE(one->Take("192.0.2.1"));
}

TEST(SharedAllowanceTest, ConcurrentTakesNeverGrantMoreThanTheLimit) {
  test::PostgresqlDatabase database;
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  constexpr int kLimit = 20;
  std::vector<std::unique_ptr<SubmissionAllowance>> processes;
  for (int i = 0; i < 4; ++i) processes.push_back(OpenSharedAllowance(database.url(), kLimit));
  std::atomic<int> granted{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (auto& allowance : processes)
    threads.emplace_back([&granted, &allowance] {
      for (int i = 0; i < kLimit; ++i)
        if (allowance->Take("198.51.100.7")) ++granted;
    });
  for (auto& t : threads) t.join();
  // Tokens refill while the threads run: one every three seconds.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(granted.load(), kLimit);
  EXPECT_LE(granted.load(), kLimit + 1 + static_cast<int>(seconds * kLimit / 60));
}

TEST(SharedAllowanceTest, OldBucketsArePrunedAndSqliteOrNoLimitCountsInMemory) {
  test::PostgresqlDatabase database;
  if (database.available()) {
    auto first = OpenSharedAllowance(database.url(), 5);
    EXPECT_TRUE(first->Take("203.0.113.9"));
    Age(database.url(), 120);
    auto later = OpenSharedAllowance(database.url(), 5);  // prunes at its first take
    EXPECT_TRUE(later->Take("203.0.113.10"));
    pqxx::connection c(database.url());
    const auto rows = pqxx::nontransaction(c).exec("SELECT address FROM submission_allowance");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].as<std::string>(), "203.0.113.10");
    EXPECT_EQ(OpenSharedAllowance(database.url(), 0), nullptr);
  }
  test::TempDir dir;
  EXPECT_EQ(OpenSharedAllowance("sqlite:" + (dir.path() / "s.db").string(), 30), nullptr);
}

}  // namespace
}  // namespace korvex::site
