// Submissions arriving at the same instant on PostgreSQL, whose writers run
// in parallel: the first submissions of one new processor name, from many
// machines at once, all make that name's one processor row together.

#include <gtest/gtest.h>

#include <barrier>
#include <mutex>
#include <thread>
#include <vector>

#include "site/core/public_id.h"
#include "site/core/store_error.h"
#include "site/store/count_sql.h"
#include "site/store/open_store.h"
#include "site/store/search_sql.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

TEST(ConcurrentSubmissionTest, FirstSubmissionsOfOneNewNameAtOnceAreAllStoredInItsOneRow) {
  test::FreshDatabase database("postgresql");
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  constexpr int kMachines = 16;
  // Two of the inserts must meet within microseconds: while the processor's
  // name was a second unique key, about one submission in two hundred failed
  // here, so two hundred rounds of sixteen show such a fault in practice
  // every time.
  constexpr int kRounds = 200;
  auto store = OpenStore(database.address(), kMachines);
  const auto name_of_round = [](int round) { return "Race Processor " + std::to_string(round); };

  // Each round a new name; every machine sends its first submission of it as
  // soon as all are ready. Speeds a zone of the name's bands apart keep the
  // machines off each other's count and zone rows, where they would wait in
  // line: they meet only at the processor's row.
  constexpr int kSpeedStep = sql::kBandWidth * sql::kBandsPerZone;
  std::barrier start(kMachines);
  std::mutex failures_lock;
  std::vector<std::string> failures;
  std::vector<std::thread> machines;
  for (int m = 0; m < kMachines; ++m) {
    machines.emplace_back([&, m] {
      for (int round = 0; round < kRounds; ++round) {
        start.arrive_and_wait();
        try {
          store->Add({"machine " + std::to_string(m), 1000 + kSpeedStep * m, name_of_round(round), "Intel Corporation",
                      "1.0 Ghz", "x86 Family 15 Model 2 Stepping 9", "2.7", 1000 + round});
        } catch (const StoreError& e) {
          const std::lock_guard lock(failures_lock);
          failures.push_back(e.what());
        }
      }
    });
  }
  for (auto& machine : machines) machine.join();

  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kMachines * kRounds
                                << " submissions failed, the first: " << failures.front();
  for (int round = 0; round < kRounds; ++round) {
    const auto processor = store->Processor(ProcessorId(name_of_round(round)));
    ASSERT_TRUE(processor) << name_of_round(round);
    EXPECT_EQ(processor->best_rows, kMachines) << name_of_round(round);
  }
}

}  // namespace
}  // namespace korvex::site
