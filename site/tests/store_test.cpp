// The score table on both stores: one row per machine and processor name
// holding its best score, every submission kept, ranks over the whole table,
// pages of 50, the vendor filter and the name search.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "site/core/store_error.h"
#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using test::FreshDatabase;

// Runs every parameterized test against a store opened on a database made for that one test, so
// tests can count rows from zero and share no state. Tests fill the store through Add, then check
// both what each call returned and what the table, vendor list and spread read back afterwards.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<FreshDatabase>(GetParam());
    // The skip returns from SetUp before a store is opened, and the test body then does not run,
    // so no test meets a null store_.
    if (!database_->available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
    store_ = OpenStore(database_->address(), 2);
  }

  // A null machine becomes an absent identifier, not an empty one. The published speed, signature
  // and version are fixed whatever the speed, so rows differ just in the values a test passes.
  Stored Add(const char* machine, int speed, const std::string& name, const std::string& vendor = "Intel Corporation",
             std::int64_t at = 1000) {
    NewScore s{machine == nullptr ? std::nullopt : std::optional<std::string>(machine), speed, name, vendor, "2.4 Ghz",
               "x86 Family 6 Model 7 Stepping 3", "2.7", at};
    return store_->Add(s);
  }

  std::unique_ptr<FreshDatabase> database_;
  // Declared after database_ so that it is destroyed first: the store closes before its database
  // goes away.
  std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, EachMachineAndNameShowsItsBestAndEverySubmissionIsKept) {
  Add("a", 1000, "Pentium III", "Intel Corporation", 1);
  const Stored better = Add("a", 1500, "Pentium III", "Intel Corporation", 2);
  const Stored worse = Add("a", 1200, "Pentium III", "Intel Corporation", 3);
  Add("a", 900, "Celeron", "Intel Corporation", 4);  // same machine, another name: a row of its own
  Add("b", 1500, "Athlon", "Advanced Micro Devices", 5);  // ties with a: the earlier stays first
  Add(nullptr, 800, "Unknown x86 Family 5 Model 8 Stepping 0", "Unknown", 6);  // no identifier: each is its own
  Add(nullptr, 800, "Unknown x86 Family 5 Model 8 Stepping 0", "Unknown", 7);

  // The 1500 replaced the same machine's 1000, so one row stood in the table and it ranks first.
  EXPECT_EQ(better.rank, 1);
  EXPECT_EQ(better.best_speed, 1500);
  EXPECT_EQ(worse.best_speed, 1500);
  EXPECT_EQ(worse.rank, 2);  // 1200 stands behind the one 1500 row then in the table
  EXPECT_EQ(store_->SubmissionCount(), 7);

  const TablePage page = store_->Table({});
  // Seven submissions make five rows, because the three from "a" under Pentium III share one.
  EXPECT_EQ(page.total, 5);
  std::vector<std::tuple<std::int64_t, int, std::string, std::int64_t>> rows;
  for (const auto& r : page.rows) rows.emplace_back(r.rank, r.speed, r.cpu_name, r.submitted_at);
  // Tied rows share a rank and the next rank counts the rows before it: two at 1500 are both 1, so
  // 900 is 3 and both 800s are 4. Pentium III carries time 2, that of its best submission, neither
  // its first nor its last.
  const decltype(rows) expected{{1, 1500, "Pentium III", 2},
                                {1, 1500, "Athlon", 5},
                                {3, 900, "Celeron", 4},
                                {4, 800, "Unknown x86 Family 5 Model 8 Stepping 0", 6},
                                {4, 800, "Unknown x86 Family 5 Model 8 Stepping 0", 7}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(page.rows[1].vendor, "Advanced Micro Devices");
  EXPECT_EQ(page.rows[0].speed_published, "2.4 Ghz");
  EXPECT_EQ(page.rows[0].signature, "x86 Family 6 Model 7 Stepping 3");
}

TEST_P(StoreTest, PagesFilterAndSearchKeepTheOverallRank) {
  for (int i = 0; i < 120; ++i) {
    const std::string machine = "m" + std::to_string(i);
    const bool amd = i % 3 == 0;
    // Speeds fall from 5000 to 4881 without ties, so row i has rank i + 1. Multiples of 3 are AMD,
    // 40 of the 120.
    Add(machine.c_str(), 5000 - i, (amd ? "AMD Athlon(tm) XP " : "Intel(R) Pentium(R) 4 ") + std::to_string(i),
        amd ? "Advanced Micro Devices" : "Intel Corporation", i);
  }
  // Slower than all the others, so it takes rank 121.
  Add("pct", 10, "100% _odd_ name", "Intel Corporation", 200);

  const TablePage third = store_->Table({"", "", 3});
  EXPECT_EQ(third.total, 121);
  // Two full pages of 50 leave 21 of 121. The assertion stops the test before front() or back()
  // could touch an empty list.
  ASSERT_EQ(third.rows.size(), 21u);
  EXPECT_EQ(third.rows.front().rank, 101);
  EXPECT_EQ(third.rows.back().rank, 121);
  // A page past the end is empty, not an error.
  EXPECT_TRUE(store_->Table({"", "", 4}).rows.empty());

  const TablePage amd = store_->Table({"Advanced Micro Devices", "", 1});
  EXPECT_EQ(amd.total, 40);
  ASSERT_EQ(amd.rows.size(), 40u);
  EXPECT_EQ(amd.rows[1].rank, 4);  // i = 3 is fourth overall
  EXPECT_EQ(amd.rows[1].cpu_name, "AMD Athlon(tm) XP 3");

  const TablePage search = store_->Table({"", "PENTIUM(r) 4 11", 1});  // letter case does not matter
  std::vector<std::string> names;
  for (const auto& r : search.rows) names.push_back(r.cpu_name);
  // 111, 114 and 117 are missing because multiples of 3 carry the Athlon name. The order is by
  // falling speed, which here is rising i.
  EXPECT_EQ(names, (std::vector<std::string>{"Intel(R) Pentium(R) 4 11", "Intel(R) Pentium(R) 4 110",
                                             "Intel(R) Pentium(R) 4 112", "Intel(R) Pentium(R) 4 113",
                                             "Intel(R) Pentium(R) 4 115", "Intel(R) Pentium(R) 4 116",
                                             "Intel(R) Pentium(R) 4 118", "Intel(R) Pentium(R) 4 119"}));
  // "%" and "_" are plain characters in a search, not patterns.
  EXPECT_EQ(store_->Table({"", "0% _", 1}).total, 1);
  // Read as a pattern, "%" would match all 121 rows.
  EXPECT_EQ(store_->Table({"", "%", 1}).total, 1);
  // Both conditions must hold at once, and the Athlon names all belong to the other vendor.
  EXPECT_EQ(store_->Table({"Intel Corporation", "athlon", 1}).total, 0);
  EXPECT_EQ(store_->Vendors(), (std::vector<std::string>{"Advanced Micro Devices", "Intel Corporation"}));

  const Spread spread = store_->SpeedSpread();
  std::int64_t charted = 0;
  for (const auto& [edge, count] : spread.bars) charted += count;
  // The bars add up to the table's rows, so no row is dropped or charted twice.
  EXPECT_EQ(charted, 121);
  EXPECT_EQ(spread.bucket_width, 500);
  ASSERT_EQ(spread.fastest_names.size(), std::size_t{kFastestNames});
  EXPECT_EQ(spread.fastest_names.front(), (std::pair<std::string, int>{"AMD Athlon(tm) XP 0", 5000}));
}

// "_" and "%" are the patterns of LIKE: a search takes them as themselves,
// whether the term is held by few of the names (which are then read) or by
// most (whose others are then subtracted), with a vendor or without, and
// so does the processor finder.
TEST_P(StoreTest, UnderscoreAndPercentAreThemselvesInEverySearch) {
  int at = 0;
  for (const char* name : {"a_b 1", "a_b 2", "a_b 3", "axb", "a-b", "a%b", "ab"}) {
    ++at;
    Add(("m" + std::to_string(at)).c_str(), 1000 + at, name, "Intel Corporation", at);
  }
  const std::pair<const char*, std::vector<std::string>> searches[] = {
      {"a_b", {"a_b 3", "a_b 2", "a_b 1"}},  // held by most of the names
      {"a_b 2", {"a_b 2"}},                   // held by one
      {"a%b", {"a%b"}},
      {"%", {"a%b"}},
      {"_", {"a_b 3", "a_b 2", "a_b 1"}},
  };
  for (const auto& [term, expected] : searches) {
    for (const std::string vendor : {"", "Intel Corporation"}) {
      SCOPED_TRACE(std::string(term) + " of '" + vendor + "'");
      const TablePage page = store_->Table({vendor, term, 1});
      std::vector<std::string> names;
      for (const auto& r : page.rows) names.push_back(r.cpu_name);
      EXPECT_EQ(names, expected);
      EXPECT_EQ(page.total, static_cast<std::int64_t>(expected.size()));
    }
    EXPECT_EQ(store_->FindProcessors(term, 10).size(), expected.size()) << term;
  }
}

// A submission's places against the naive counts, for speeds on both sides
// of the edges of the 64 MHz bands that PostgreSQL sums by, and for a
// machine that submits below its own best.
TEST_P(StoreTest, ASubmissionsPlacesEqualTheNaiveCountsAcrossBandEdges) {
  const std::pair<const char*, int> submissions[] = {
      {"a", 1023}, {"b", 1024}, {"c", 960}, {"d", 959}, {"e", 1000}, {"f", 1088}, {"a", 1000},
      {"g", 1023}, {"b", 2000}, {"h", 63},  {"i", 64},  {"c", 1023}, {"j", 1024}, {"d", 100},
  };
  std::map<std::string, int> best;       // each machine's best
  std::map<std::string, int> plausible;  // and its best plausible speed
  for (const auto& [machine, speed] : submissions) {
    SCOPED_TRACE(std::string(machine) + " at " + std::to_string(speed));
    const Stored stored = Add(machine, speed, "Pentium III");
    best[machine] = std::max(best[machine], speed);
    if (stored.plausible) plausible[machine] = std::max(plausible[machine], speed);
    const auto count = [](const std::map<std::string, int>& of, auto keep) {
      return std::count_if(of.begin(), of.end(), [&](const auto& m) { return keep(m.second); });
    };
    EXPECT_EQ(stored.best_speed, best[machine]);
    EXPECT_EQ(stored.table_rows, static_cast<std::int64_t>(best.size()));
    EXPECT_EQ(stored.rank, 1 + count(best, [&](int v) { return v > speed; }));
    EXPECT_EQ(stored.best_rank, 1 + count(best, [&](int v) { return v > best[machine]; }));
    EXPECT_EQ(stored.plausible_machines, count(plausible, [](int v) { return v > 0; }));
    EXPECT_EQ(stored.machines_slower, count(plausible, [&](int v) { return v > 0 && v < speed; }));
  }
}

TEST_P(StoreTest, TheSchemaCarriesItsVersionAndReopeningKeepsEveryScore) {
  Add("a", 1000, "Pentium III");
  EXPECT_EQ(store_->SchemaVersion(), test::kLatestSchemaVersion);
  store_.reset();
  store_ = OpenStore(database_->address(), 1);
  EXPECT_EQ(store_->SchemaVersion(), test::kLatestSchemaVersion);
  EXPECT_EQ(store_->SubmissionCount(), 1);
}

// The chart is read from the counts: a crowd of machines tied at the top is
// one name, and impossible speeds neither stretch the bars nor name a
// processor among the fastest.
TEST_P(StoreTest, TheChartCountsPlausibleBestsAndTiesAtTheTopAreOneName) {
  for (int i = 0; i < 600; ++i) Add(("t" + std::to_string(i)).c_str(), 5000, "Tied", "Intel Corporation", 10 + i);
  Add("s", 4000, "Second", "Intel Corporation", 1);
  Add("u", 4000, "Also second", "Intel Corporation", 2);
  for (const char* machine : {"x", "y", "z"}) Add(machine, 99000, "Impossible", "Intel Corporation", 3);
  Add("x", 1200, "Impossible", "Intel Corporation", 4);  // its plausible best counts
  const Spread spread = store_->SpeedSpread();
  EXPECT_EQ(spread.fastest_names,
            (std::vector<std::pair<std::string, int>>{{"Tied", 5000}, {"Also second", 4000}, {"Second", 4000},
                                                       {"Impossible", 1200}}));
  std::int64_t machines = 0;
  for (const auto& [edge, count] : spread.bars) {
    machines += count;
    EXPECT_LE(edge, 5000);
  }
  EXPECT_EQ(machines, 603);
}

// Past the first rows of the table, the fastest names are still every
// machine's plausible best: one whose best row is implausible counts by its
// plausible score.
TEST_P(StoreTest, TheFastestNamesBeyondTheFirstRowsAreTheMachinesPlausibleBests) {
  for (int i = 0; i < 300; ++i) Add(("f" + std::to_string(i)).c_str(), 1000, "Filler", "Intel Corporation", 10 + i);
  for (int i = 0; i < 12; ++i) Add(("n" + std::to_string(i)).c_str(), 4000 + 10 * i, "Name " + std::to_string(i));
  Add("n0", 99000, "Name 0", "Intel Corporation", 5000);  // implausible: its row, not its plausible best
  Add("m", 4500, "Name 0");
  std::vector<std::pair<std::string, int>> expected{{"Name 0", 4500}};
  for (int i = 11; i >= 3; --i) expected.emplace_back("Name " + std::to_string(i), 4000 + 10 * i);
  EXPECT_EQ(store_->SpeedSpread().fastest_names, expected);
}

// Also covers the StoreTest case defined further down, since the cases are expanded when the
// program starts, not at this point.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"));

TEST(OpenStoreTest, ADatabaseFromANewerSiteOrAnUnknownAddressIsRefused) {
  test::TempDir dir;
  const std::string address = "sqlite:" + (dir.path() / "s.db").string();
  // Opened just to create the schema, then closed at once so the file can be edited directly.
  OpenStore(address, 1).reset();
  // The schema exists; now a newer site has moved it on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "s.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_THROW(OpenStore(address, 1), StoreError);
  // An unknown scheme is a caller's mistake and has its own exception type, while a database that
  // cannot be used raises StoreError.
  EXPECT_THROW(OpenStore("mysql://x", 1), std::invalid_argument);
  // SQLite can create a file but not its parent directory, so this open fails.
  EXPECT_THROW(OpenStore("sqlite:" + (dir.path() / "missing" / "s.db").string(), 1), StoreError);
}

}  // namespace
}  // namespace korvex::site

namespace korvex::site {
namespace {

// Every submission leaves oldest first, as it came, and a store fed the same
// rows shows the same table.
TEST_P(StoreTest, EverySubmissionIsExportedOldestFirstAndAnImportRebuildsTheSameTable) {
  Add("a", 1000, "Pentium III", "Intel Corporation", 1);
  Add(nullptr, 800, "K6", "Advanced Micro Devices", 2);
  Add("a", 1500, "Pentium III", "Intel Corporation", 3);
  Add("a", 1200, "Pentium III", "Intel Corporation", 4);
  std::vector<NewScore> exported;
  store_->ForEachSubmission([&](const NewScore& s) { exported.push_back(s); });
  ASSERT_EQ(exported.size(), 4u);
  EXPECT_EQ(exported[0].machine_hash, std::optional<std::string>("a"));
  EXPECT_EQ(exported[1].machine_hash, std::nullopt);
  EXPECT_EQ(exported[1].cpu_name, "K6");
  EXPECT_EQ(exported[3].speed, 1200);
  EXPECT_EQ(exported[3].submitted_at, 4);

  FreshDatabase copy_database(GetParam());
  auto copy = OpenStore(copy_database.address(), 1);
  EXPECT_EQ(test::ImportAll(*copy, exported), 4);
  const auto table = [](Store& store) {
    std::vector<std::tuple<std::int64_t, int, std::string, std::int64_t>> rows;
    for (const auto& r : store.Table({}).rows) rows.emplace_back(r.rank, r.speed, r.cpu_name, r.submitted_at);
    return rows;
  };
  EXPECT_EQ(table(*copy), table(*store_));
  EXPECT_EQ(copy->SubmissionCount(), 4);
  EXPECT_EQ(copy->Vendors(), store_->Vendors());
  EXPECT_EQ(copy->Add({"a", 1400, "Pentium III", "Intel Corporation", "p", "s", "2.7", 5}).best_speed, 1500);
}

// Imported rows compete with the stored ones: each group's best is its
// fastest submission, the earliest of equal ones, whichever side it came from.
TEST_P(StoreTest, AnImportedScoreCompetesWithTheStoredOnesAndATieKeepsTheEarlier) {
  Add("a", 1500, "Pentium III", "Intel Corporation", 1);
  Add("b", 1200, "Athlon", "Advanced Micro Devices", 2);
  const auto score = [](const char* machine, int speed, const char* name, std::int64_t at) {
    return NewScore{machine, speed, name, "Intel Corporation", "2.4 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7", at};
  };
  const std::vector<NewScore> imported{score("a", 1500, "Pentium III", 3), score("b", 1300, "Athlon", 4),
                                       score("b", 1300, "Athlon", 5),      score("c", 900, "K6", 6),
                                       score("c", 1100, "K6", 7),          score("c", 1100, "K6", 8)};
  EXPECT_EQ(test::ImportAll(*store_, imported), 6);
  std::vector<std::tuple<int, std::string, std::int64_t>> rows;
  for (const auto& r : store_->Table({}).rows) rows.emplace_back(r.speed, r.cpu_name, r.submitted_at);
  const decltype(rows) expected{{1500, "Pentium III", 1}, {1300, "Athlon", 4}, {1100, "K6", 7}};
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace korvex::site
