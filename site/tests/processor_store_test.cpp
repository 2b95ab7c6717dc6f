// Processor figures and result pages on both stores, against figures
// computed in the test from the submitted rows: as scores arrive, after an
// export and import, and with implausible scores left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "site/core/plausibility.h"
#include "site/core/public_id.h"
#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using test::FreshDatabase;

// Tests a store's per-processor figures, result pages, deletion and name search, once on SQLite
// and once on PostgreSQL. RandomScores makes the same 300 submissions on each run, Expected
// reduces them to the speeds and machine counts the store should report, and ExpectFigures
// compares the two for each name below. Deletion is checked against a second store that was only
// ever given the kept rows. The order of the names matters: RandomScores gives index 1 the AMD
// vendor, and the plausibility test relies on the 3.40GHz in index 0.
const std::vector<std::string> kNames = {"Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz", "AMD Ryzen 7 5800X",
                                         "Pentium <b>&amp;</b> Größe"};

class ProcessorStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // GTEST_SKIP returns from here and the test body does not run, so store_ stays null only in
  // tests that never use it.
  void SetUp() override {
    database_ = std::make_unique<FreshDatabase>(GetParam());
    if (!database_->available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
    store_ = OpenStore(database_->address(), 2);
  }

  // Machines of three processors sending scores in random order, some of
  // them implausible, some machines sending several.
  std::vector<NewScore> RandomScores() const {
    // The standard fixes the sequence mt19937 gives for a seed, and plain remainders are used
    // instead of a distribution, whose results differ between libraries.
    std::mt19937 random(11);
    std::vector<NewScore> scores;
    for (int i = 0; i < 300; ++i) {
      const std::size_t name = random() % kNames.size();
      // Sixty numbers for 300 rows make most machines send several scores, and the number is drawn
      // apart from the name, so one machine can appear under several processors.
      const int machine = static_cast<int>(random() % 60);
      // Speeds run from 2000 to 3950 in steps of 50, coarse enough for several machines to share
      // one and be counted together.
      int speed = 2000 + static_cast<int>(random() % 40) * 50;
      if (random() % 10 == 0) speed = 12000 + static_cast<int>(random() % 5);  // beyond any x86 processor
      const std::optional<std::string> hash =
          machine < 50 ? std::optional("m" + std::to_string(machine)) : std::nullopt;  // some without identifier
      // Row 0 alone carries Model 99. The deletion test removes that row, so its signature must
      // then vanish from the processor's facts. Times are 1000 + i, all different, so the first
      // and latest are unambiguous.
      scores.push_back({hash, speed, kNames[name], name == 1 ? "Advanced Micro Devices" : "Intel Corporation", "p",
                        "x86 Family 6 Model " + std::to_string(i == 0 ? 99 : random() % 3) + " Stepping 1", "2.7",
                        1000 + i});
    }
    return scores;
  }

  // Each machine once per name, at its best plausible speed.
  static SpeedCounts Expected(const std::vector<NewScore>& scores, const std::string& name) {
    std::map<std::string, int> best;
    int alone = 0;
    for (const auto& s : scores) {
      // Plausibility comes from the site's own function, so this model checks who is counted, not
      // the rule that judges.
      if (s.cpu_name != name || !JudgePlausibility(s.speed, s.cpu_name, s.vendor, s.signature).plausible) continue;
      // A row without an identifier counts as a machine of its own. The argument of value_or is
      // evaluated for rows with a hash too, so the "alone" numbers have gaps; only their being
      // distinct matters.
      const std::string machine = s.machine_hash.value_or("alone " + std::to_string(alone++));
      best[machine] = std::max(best[machine], s.speed);
    }
    // The ordered map yields ascending speeds, and ExpectFigures compares by index, so the store
    // must report them in that order. Bests of 3000, 3000 and 2500 become {2500, 1}, {3000, 2}.
    std::map<int, std::int64_t> by_speed;
    for (const auto& [machine, speed] : best) ++by_speed[speed];
    SpeedCounts counts;
    for (const auto& [speed, machines] : by_speed) counts.push_back({speed, machines});
    return counts;
  }

  // A failed ASSERT leaves only this helper, not the calling test, which goes on to its next step.
  void ExpectFigures(Store& store, const std::vector<NewScore>& scores) {
    for (const auto& name : kNames) {
      const auto facts = store.Processor(ProcessorId(name));
      ASSERT_TRUE(facts) << name;
      EXPECT_EQ(facts->cpu_name, name);
      const SpeedCounts expected = Expected(scores, name);
      ASSERT_EQ(facts->speeds.size(), expected.size()) << name;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(facts->speeds[i].speed, expected[i].speed) << name;
        EXPECT_EQ(facts->speeds[i].machines, expected[i].machines) << name;
      }
      std::int64_t first = INT64_MAX;
      std::int64_t latest = 0;
      std::vector<std::string> signatures;
      // Unlike Expected, this loop skips rows by name alone: implausible scores still count
      // towards the first and latest times and the signatures.
      for (const auto& s : scores) {
        if (s.cpu_name != name) continue;
        first = std::min(first, s.submitted_at);
        latest = std::max(latest, s.submitted_at);
        if (std::find(signatures.begin(), signatures.end(), s.signature) == signatures.end())
          signatures.push_back(s.signature);
      }
      std::sort(signatures.begin(), signatures.end());
      EXPECT_EQ(facts->first_at, first);
      EXPECT_EQ(facts->latest_at, latest);
      EXPECT_EQ(facts->signatures, signatures);
      // The processor's table holds every best row of the name, marked ones too.
      const TablePage rows = store.ProcessorTable(facts->id, 1);
      EXPECT_EQ(rows.total, facts->best_rows);
      for (const auto& r : rows.rows) EXPECT_EQ(r.cpu_name, name);
    }
  }

  // Declared before store_, so the store is destroyed first, while its database still exists.
  std::unique_ptr<FreshDatabase> database_;
  std::unique_ptr<Store> store_;
};

TEST_P(ProcessorStoreTest, FiguresCountEachMachineOnceByItsBestPlausibleScore) {
  const auto scores = RandomScores();
  for (const auto& s : scores) store_->Add(s);
  ExpectFigures(*store_, scores);

  // The same rows imported into a fresh store give the same figures.
  FreshDatabase other(GetParam());
  auto imported = OpenStore(other.address(), 2);
  test::ImportAll(*imported, scores);
  ExpectFigures(*imported, scores);
}

// Deleting by private link: the figures, best rows and table equal those of
// a store that never had the deleted submissions.
TEST_P(ProcessorStoreTest, DeletingASubmissionRecomputesEveryFigure) {
  auto scores = RandomScores();
  // tokens[i] belongs to scores[i]; the loop below relies on the two staying in step.
  std::vector<std::string> tokens;
  for (const auto& s : scores) tokens.push_back(store_->Add(s).delete_token);
  std::vector<NewScore> kept;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // Indices 0, 3, ... 297 go: 100 rows deleted, 200 kept.
    if (i % 3 == 0) {
      EXPECT_TRUE(store_->ResultOfDeleteToken(tokens[i]));
      EXPECT_TRUE(store_->DeleteByToken(tokens[i]));
      EXPECT_FALSE(store_->DeleteByToken(tokens[i]));  // a token works once
      EXPECT_FALSE(store_->ResultOfDeleteToken(tokens[i]));
    } else {
      kept.push_back(scores[i]);
    }
  }
  ExpectFigures(*store_, kept);
  EXPECT_EQ(store_->SubmissionCount(), static_cast<std::int64_t>(kept.size()));

  FreshDatabase other(GetParam());
  auto fresh = OpenStore(other.address(), 2);
  for (const auto& s : kept) fresh->Add(s);
  for (int page = 1; page <= 4; ++page) {
    // The first field of the query filters by vendor and the second by part of the name; both
    // empty ask for the whole table.
    const TablePage a = store_->Table({"", "", page});
    const TablePage b = fresh->Table({"", "", page});
    EXPECT_EQ(a.total, b.total);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
      EXPECT_EQ(a.rows[i].rank, b.rows[i].rank);
      EXPECT_EQ(a.rows[i].speed, b.rows[i].speed);
      EXPECT_EQ(a.rows[i].cpu_name, b.rows[i].cpu_name);
      EXPECT_EQ(a.rows[i].submitted_at, b.rows[i].submitted_at);
      EXPECT_EQ(a.rows[i].plausible, b.rows[i].plausible);
    }
  }
  EXPECT_EQ(store_->Table({"", "ryzen", 1}).total, fresh->Table({"", "ryzen", 1}).total);
  EXPECT_EQ(store_->Vendors(), fresh->Vendors());
  for (const auto& vendor : fresh->Vendors())
    EXPECT_EQ(store_->Table({vendor, "", 1}).total, fresh->Table({vendor, "", 1}).total) << vendor;
  // A new machine's places are read from every total the deletions moved.
  NewScore probe = scores[1];
  probe.machine_hash = "probe";
  const Stored a = store_->Add(probe);
  const Stored b = fresh->Add(probe);
  EXPECT_EQ(a.table_rows, b.table_rows);
  EXPECT_EQ(a.rank, b.rank);
  EXPECT_EQ(a.plausible_machines, b.plausible_machines);
  EXPECT_EQ(a.machines_slower, b.machines_slower);
  EXPECT_FALSE(store_->DeleteByToken(NewDeleteToken()));
}

TEST_P(ProcessorStoreTest, AnImplausibleScoreIsKeptMarkedAndLeftOutOfTheFigures) {
  const std::string name = kNames[0];
  // The name states 3.40GHz, so 3600 passes while 9000 does not, and the reason given must quote
  // the clock as 3400 MHz.
  const Stored fine = store_->Add({"a", 3600, name, "Intel Corporation", "p", "x86 Family 6 Model 58 Stepping 9", "2.7", 1});
  const Stored wild = store_->Add({"b", 9000, name, "Intel Corporation", "p", "x86 Family 6 Model 58 Stepping 9", "2.7", 2});
  EXPECT_TRUE(fine.plausible);
  EXPECT_FALSE(wild.plausible);
  EXPECT_NE(wild.reason.find("3400 MHz"), std::string::npos);
  EXPECT_EQ(wild.plausible_machines, 1);  // only the plausible machine is counted

  const TablePage table = store_->Table({});
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].speed, 9000);  // it stays in the table, first, marked
  EXPECT_FALSE(table.rows[0].plausible);
  EXPECT_EQ(table.rows[0].reason, wild.reason);
  EXPECT_EQ(table.rows[0].result_id, wild.result_id);

  const auto result = store_->Result(wild.result_id);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->plausible);
  EXPECT_EQ(result->reason, wild.reason);
  EXPECT_EQ(result->speed, 9000);
  EXPECT_FALSE(store_->Result(NewResultId()));

  const auto facts = store_->Processor(ProcessorId(name));
  ASSERT_TRUE(facts);
  ASSERT_EQ(facts->speeds.size(), 1u);
  EXPECT_EQ(facts->speeds[0].speed, 3600);
  EXPECT_EQ(facts->best_rows, 2);
  const Spread spread = store_->SpeedSpread();  // the chart of the fastest leaves it out too
  ASSERT_EQ(spread.fastest_names.size(), 1u);
  EXPECT_EQ(spread.fastest_names[0].second, 3600);

  // Machine b's later plausible score counts it in at that speed.
  const Stored later = store_->Add({"b", 3800, name, "Intel Corporation", "p", "x86 Family 6 Model 58 Stepping 9", "2.7", 3});
  // Were 9000 still taken as machine b's best, the 3800 would change nothing. Instead b now counts
  // above a's 3600: one machine slower, two in all.
  EXPECT_EQ(later.machines_slower, 1);
  EXPECT_EQ(later.plausible_machines, 2);
  EXPECT_EQ(store_->Processor(ProcessorId(name))->speeds.size(), 2u);
  EXPECT_FALSE(store_->Processor(ProcessorId("never sent")));
}

TEST_P(ProcessorStoreTest, FindProcessorsByAnyPartOfTheName) {
  for (std::size_t i = 0; i < kNames.size(); ++i) store_->Add({std::nullopt, 3000, kNames[i], "Intel Corporation", "p", "s", "2.7", 1});
  // The name holds "Core(TM)", so this matches only if case is ignored.
  const auto found = store_->FindProcessors("CORE(tm)", 10);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].first, ProcessorId(kNames[0]));
  EXPECT_EQ(found[0].second, kNames[0]);
  // All three names contain an r in one case or the other; the second argument caps how many come
  // back.
  EXPECT_EQ(store_->FindProcessors("r", 10).size(), 3u);
  EXPECT_EQ(store_->FindProcessors("r", 2).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Stores, ProcessorStoreTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace korvex::site
