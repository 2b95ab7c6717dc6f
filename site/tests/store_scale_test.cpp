// The store's counts and indexes against the plain meaning of the table: a
// seeded table with ties, resubmissions and several vendors, read page by
// page, filter by filter and search by search, must equal a naive
// computation over every submission; no request may read a whole table; and
// a database of the first schema version is upgraded with its rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "site/core/public_id.h"
#include "site/store/open_store.h"
#include "site/store/postgresql_driver.h"
#include "site/store/count_sql.h"
#include "site/store/page_sql.h"
#include "site/store/schema.h"
#include "site/store/search_sql.h"
#include "site/store/submission_sql.h"
#include "site/store/sqlite_driver.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

constexpr const char* kVendors[] = {"Intel Corporation", "Advanced Micro Devices", "VIA Technologies"};
// Each name is a text, a number and a text.
constexpr std::pair<const char*, const char*> kNames[] = {{"Intel(R) Core(TM) i7-", ""},
                                                          {"AMD Ryzen 7 ", ""},
                                                          {"AMD Athlon(tm) XP ", ""},
                                                          {"VIA Nehemiah \"", "\""},
                                                          {"Intel(R) Pentium(R) 4 ", "%"}};

// Every submission in order; ids are given by the store in the same order.
std::vector<NewScore> Seed(int count) {
  std::vector<NewScore> seed;
  for (int i = 0; i < count; ++i) {
    const int kind = (i * 7) % 5;
    const std::string name = kNames[kind].first + std::to_string(i % 97) + kNames[kind].second;
    NewScore s;
    if (i % 11 != 0) s.machine_hash = "h" + std::to_string((i * 13) % (count * 4 / 5));  // some machines come back
    s.speed = 400 + (i * 37) % 2600;                                                    // many ties
    s.cpu_name = name;
    s.vendor = kVendors[kind == 0 || kind == 4 ? 0 : kind == 3 ? 2 : 1];
    s.speed_published = std::to_string(i) + " Mhz";  // tells which submission a best row came from
    s.signature = "x86 Family 6 Model " + std::to_string(i % 9) + " Stepping 1";
    s.version = "2.7";
    s.submitted_at = 1000 + i / 3;  // equal times too
    seed.push_back(s);
  }
  return seed;
}

// The table as its rules say, computed the slow way.
class NaiveTable {
 public:
  void Add(const NewScore& s) {
    const std::int64_t id = static_cast<std::int64_t>(all_.size()) + 1;
    all_.push_back(s);
    const std::string group = s.machine_hash ? *s.machine_hash + "\n" + s.cpu_name : "#" + std::to_string(id);
    auto it = best_.find(group);
    if (it == best_.end() || s.speed > all_[static_cast<std::size_t>(it->second - 1)].speed) best_[group] = id;
  }

  TablePage Table(const TableQuery& q) const {
    std::vector<std::pair<std::int64_t, const NewScore*>> rows;
    for (const auto& [group, id] : best_) rows.emplace_back(id, &all_[static_cast<std::size_t>(id - 1)]);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::tuple(-a.second->speed, a.second->submitted_at, a.first) <
             std::tuple(-b.second->speed, b.second->submitted_at, b.first);
    });
    TablePage page;
    std::vector<TableRow> matching;
    std::int64_t rank = 0;
    for (std::size_t place = 0; place < rows.size(); ++place) {
      const NewScore* s = rows[place].second;
      if (place == 0 || rows[place - 1].second->speed != s->speed) rank = static_cast<std::int64_t>(place) + 1;
      const bool vendor = q.vendor.empty() || s->vendor == q.vendor;
      const bool search = SearchFold(s->cpu_name).find(SearchFold(q.search)) != std::string::npos;
      if (!vendor || !search) continue;
      matching.push_back({rank, s->speed, s->cpu_name, s->speed_published, s->vendor, s->signature, s->submitted_at});
    }
    page.total = static_cast<std::int64_t>(matching.size());
    if (!q.search.empty() && page.total > kSearchCountBound) {
      page.total = kSearchCountBound;
      page.more_than_total = true;
    }
    const auto first = static_cast<std::size_t>(kRowsPerPage) * static_cast<std::size_t>(q.page - 1);
    for (std::size_t i = first; i < matching.size() && i < first + kRowsPerPage; ++i) page.rows.push_back(matching[i]);
    return page;
  }

  std::int64_t Machines() const { return static_cast<std::int64_t>(best_.size()); }

 private:
  std::vector<NewScore> all_;
  std::map<std::string, std::int64_t> best_;
};

using RowTuple = std::tuple<std::int64_t, int, std::string, std::string, std::string, std::string, std::int64_t>;
std::vector<RowTuple> Tuples(const TablePage& page) {
  std::vector<RowTuple> rows;
  for (const auto& r : page.rows)
    rows.emplace_back(r.rank, r.speed, r.cpu_name, r.speed_published, r.vendor, r.signature, r.submitted_at);
  return rows;
}

class StoreScaleTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<test::FreshDatabase>(GetParam());
    if (!database_->available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  }

  void ExpectSameTable(Store& store, const NaiveTable& naive) {
    std::vector<TableQuery> queries;
    for (const std::string vendor : {"", "Intel Corporation", "VIA Technologies", "Nobody"})
      for (const std::string search : {"", "intel", "RYZEN 7 1", "xp", "p", "\"1", "4 9%", "no such name"})
        queries.push_back({vendor, search, 1});
    ExpectSamePages(store, naive, queries);
    EXPECT_EQ(store.Table({}).total, naive.Machines());
    EXPECT_EQ(store.Vendors(), (std::vector<std::string>{"Advanced Micro Devices", "Intel Corporation", "VIA Technologies"}));
    std::int64_t charted = 0;
    for (const auto& [edge, count] : store.SpeedSpread().bars) charted += count;
    EXPECT_EQ(charted, naive.Machines());
  }

  // The first, second, middle, last and one-past-last page of each query.
  static void ExpectSamePages(Store& store, const NaiveTable& naive, const std::vector<TableQuery>& queries) {
    for (auto q : queries) {
      const TablePage first = naive.Table(q);
      const std::int64_t pages = (first.total + kRowsPerPage - 1) / kRowsPerPage;
      for (const std::int64_t page : {std::int64_t{1}, std::int64_t{2}, pages / 2, pages, pages + 1}) {
        if (page < 1) continue;
        q.page = static_cast<int>(page);
        const TablePage want = naive.Table(q);
        const TablePage got = store.Table(q);
        SCOPED_TRACE("vendor '" + q.vendor + "' search '" + q.search + "' page " + std::to_string(page));
        EXPECT_EQ(got.total, want.total);
        EXPECT_EQ(got.more_than_total, want.more_than_total);
        EXPECT_EQ(Tuples(got), Tuples(want));
      }
    }
  }

  std::unique_ptr<test::FreshDatabase> database_;
};

TEST_P(StoreScaleTest, EveryPageFilterAndSearchEqualsTheNaiveTableAfterImportAndAfterEachKindOfAdd) {
  auto store = OpenStore(database_->address(), 2);
  const auto seed = Seed(3000);
  NaiveTable naive;
  EXPECT_EQ(test::ImportAll(*store, seed), 3000);
  for (const auto& s : seed) naive.Add(s);
  ExpectSameTable(*store, naive);

  // Then submissions one by one: a new machine, a faster score that moves a
  // row to another vendor, an equal score sent again, a slower one.
  const NewScore faster{"h1", 2990, "AMD Ryzen 7 13", "VIA Technologies", "fast", "sig", "2.7", 5000};
  const std::vector<NewScore> adds{{"new", 1200, "Intel(R) Core(TM) i7-5", "Intel Corporation", "n", "s", "2.7", 5001},
                                   faster,
                                   {"h1", 2990, "AMD Ryzen 7 13", "Intel Corporation", "again", "sig", "2.7", 5002},
                                   {"h1", 500, "AMD Ryzen 7 13", "Intel Corporation", "slow", "sig", "2.7", 5003},
                                   {std::nullopt, 2990, "AMD Ryzen 7 13", "Intel Corporation", "x", "s", "2.7", 5004}};
  const int best_speeds[] = {1200, 2990, 2990, 2990, 2990};
  for (std::size_t i = 0; i < adds.size(); ++i) {
    naive.Add(adds[i]);
    const Stored stored = store->Add(adds[i]);
    EXPECT_EQ(stored.table_rows, naive.Machines());
    EXPECT_EQ(stored.best_speed, best_speeds[i]);
  }
  ExpectSameTable(*store, naive);
}

// A term in many names that all sit below thousands of faster rows: its
// pages are not among the table's first rows, so they come from the index.
TEST_P(StoreScaleTest, ACommonTermFarDownTheOrderIsFoundOnEveryPage) {
  auto store = OpenStore(database_->address(), 1);
  std::vector<NewScore> seed;
  for (int i = 0; i < 6500; ++i) {
    const bool slow = i % 13 < 3;  // 1,500 slow machines among 5,000 fast ones
    NewScore s;
    s.machine_hash = "m" + std::to_string(i);
    s.speed = slow ? 100 + i % 300 : 3000 + i % 500;
    s.cpu_name = slow ? "AMD Phenom(tm) II X" + std::to_string(i % 40) : "Intel(R) Core(TM) i9-" + std::to_string(i % 90);
    s.vendor = slow ? kVendors[i % 2 == 0 ? 1 : 2] : kVendors[0];
    s.speed_published = std::to_string(i) + " Mhz";
    s.signature = "x86 Family 16 Model 4 Stepping 2";
    s.version = "2.7";
    s.submitted_at = 1000 + i / 4;
    seed.push_back(s);
  }
  test::ImportAll(*store, seed);
  NaiveTable naive;
  for (const auto& s : seed) naive.Add(s);
  std::vector<TableQuery> queries;
  for (const std::string vendor : {"", "Advanced Micro Devices", "Intel Corporation"})
    for (const std::string search : {"phenom", "PHENOM(TM) II X1", "i9-"}) queries.push_back({vendor, search, 1});
  ExpectSamePages(*store, naive, queries);
}

// The table's pages are found from the bands of kBandWidth MHz, then the
// speeds of one band: here pages that start on a band's first row, inside a
// run of ties, and just past the last row, of the table and of a vendor's
// part (found from its speeds alone), then all shifted by a faster machine.
TEST_P(StoreScaleTest, EveryTablePageAtBandEdgesAndInTiesEqualsTheNaiveTable) {
  static_assert(sql::kBandWidth == 64 && kRowsPerPage == 50, "the runs below are laid out for these");
  // Band 21 holds 50 rows, band 20 the next 50 at two speeds, band 19 a run
  // of 75 ties across pages 3 and 4, band 15 the last 25: 200 rows.
  const std::pair<int, int> runs[] = {{1400, 50}, {1343, 30}, {1280, 20}, {1279, 75}, {1000, 25}};
  std::vector<NewScore> seed;
  for (const auto& [speed, count] : runs)
    for (int i = 0; i < count; ++i) {
      const int n = static_cast<int>(seed.size());
      seed.push_back({"m" + std::to_string(n), speed, "Intel(R) Core(TM) i7-" + std::to_string(n % 7),
                      kVendors[n % 2], std::to_string(n) + " Mhz", "sig", "2.7", 1000 + n % 3});
    }
  auto store = OpenStore(database_->address(), 1);
  test::ImportAll(*store, seed);
  NaiveTable naive;
  for (const auto& s : seed) naive.Add(s);
  const auto expect_every_page = [&] {
    for (const std::string vendor : {"", kVendors[0], kVendors[1]}) {
      const std::int64_t total = naive.Table({vendor, "", 1}).total;
      for (int page = 1; page <= total / kRowsPerPage + 1; ++page) {
        SCOPED_TRACE("vendor '" + vendor + "' page " + std::to_string(page));
        EXPECT_EQ(Tuples(store->Table({vendor, "", page})), Tuples(naive.Table({vendor, "", page})));
      }
    }
  };
  ASSERT_EQ(naive.Machines(), 200);
  expect_every_page();
  const NewScore faster{"fast", 1500, "Intel(R) Core(TM) i7-9", kVendors[0], "fast", "sig", "2.7", 2000};
  naive.Add(faster);
  store->Add(faster);
  expect_every_page();
}

// Every page of searches held by few of the names and by most, with and
// without a vendor, beyond the counting bound too: names whose speeds
// overlap across many bands, ties, names sent under two vendors. Then after
// submissions that move rows between bands and vendors, and one taken back.
TEST_P(StoreScaleTest, EverySearchPageOfFewNamesOrMostEqualsTheNaiveTable) {
  constexpr std::pair<const char*, int> kNamesAndSpeeds[] = {
      {"AMD Ryzen 5 3600", 3000},           {"AMD Ryzen 5 3600X", 3300},        {"AMD Ryzen 7 3700X", 3400},
      {"Intel(R) Core(TM) i5-9400", 2700},  {"Intel(R) Core(TM) i9-9900K", 3500}, {"Intel(R) Celeron(R) G440", 1500},
      {"VIA Nano X2 U4025", 1100},          {"AMD Phenom(tm) II X4 965", 2900}, {"Intel(R) Xeon(R) E5-2650", 2000}};
  auto store = OpenStore(database_->address(), 1);
  std::vector<NewScore> seed;
  for (int i = 0; i < 1500; ++i) {
    const auto& [name, base] = kNamesAndSpeeds[static_cast<std::size_t>(i * 5) % std::size(kNamesAndSpeeds)];
    NewScore s;
    if (i % 17 != 0) s.machine_hash = "m" + std::to_string(i % 1400);  // some come back, some stand alone
    s.speed = base + (i * 37) % 900;                                    // ties, and many bands of 64 MHz
    s.cpu_name = name;
    s.vendor = i % 23 == 0 ? kVendors[2] : name[0] == 'A' ? kVendors[1] : kVendors[0];
    s.speed_published = std::to_string(i) + " Mhz";
    s.signature = "x86 Family 6 Model 1 Stepping 1";
    s.version = "2.7";
    s.submitted_at = 1000 + i / 2;
    seed.push_back(s);
  }
  test::ImportAll(*store, seed);
  NaiveTable naive;
  for (const auto& s : seed) naive.Add(s);

  const auto expect_every_page = [&] {
    for (const std::string vendor : {"", "Advanced Micro Devices", "Intel Corporation", "VIA Technologies"})
      for (const std::string search : {"ryzen 5", "r", "(", "x2", "no such name"}) {
        TableQuery q{vendor, search, 1};
        const std::int64_t pages = (naive.Table(q).total + kRowsPerPage - 1) / kRowsPerPage + 1;
        for (q.page = 1; q.page <= std::max<std::int64_t>(pages, 30) + 1; ++q.page) {
          const TablePage want = naive.Table(q);
          const TablePage got = store->Table(q);
          SCOPED_TRACE("vendor '" + vendor + "' search '" + search + "' page " + std::to_string(q.page));
          ASSERT_EQ(got.total, want.total);
          ASSERT_EQ(got.more_than_total, want.more_than_total);
          ASSERT_EQ(Tuples(got), Tuples(want));
          if (want.rows.empty()) break;
        }
      }
  };
  expect_every_page();
  const std::vector<NewScore> adds{
      {"m3", 5000, seed[3].cpu_name, "VIA Technologies", "faster", "sig", "2.7", 9000},  // another band and vendor
      {"new", 2000, "AMD Ryzen 5 3600", "Advanced Micro Devices", "new", "sig", "2.7", 9001},
      {std::nullopt, 1100, "VIA Nano X2 U4025", "VIA Technologies", "alone", "sig", "2.7", 9002}};
  for (const auto& s : adds) {
    naive.Add(s);
    store->Add(s);
  }
  const Stored gone = store->Add({"gone", 6000, "AMD Ryzen 5 3600", "VIA Technologies", "gone", "s", "2.7", 9003});
  ASSERT_TRUE(store->DeleteByToken(gone.delete_token));
  expect_every_page();
}

// Requests read the counts and walk indexes; none reads a whole table.
TEST_P(StoreScaleTest, NoRequestScansTheTables) {
  auto store = OpenStore(database_->address(), 1);
  const auto seed = Seed(20000);
  test::ImportAll(*store, seed);
  store.reset();
  const bool sqlite = GetParam() == "sqlite";
  auto driver = sqlite ? db::OpenSqlite(database_->address().substr(7), 1, false)
                       : db::OpenPostgresql(database_->address(), 1, false);
  const SqlDialect& dialect = driver->sql_dialect();
  {
    auto t = driver->Write(db::Pace::kBulk);
    t->Execute("ANALYZE");
    t->Commit();
  }
  const sql::SearchStatements& search = dialect.search;
  std::vector<std::pair<std::string, std::vector<db::Value>>> requests{
      {sql::LockBestOfGroup(dialect), {"h1\nAMD Ryzen 7 13"}},
      {sql::LockBestOfMachine(dialect), {"h1", "AMD Ryzen 7 13"}},
      {sql::SubmissionOfToken(), {std::string(64, 'a')}},
      {sql::InsertBestOfLastSubmission(dialect), {"amd ryzen 7 13"}},
      {sql::kShowInBest, {"h1\nAMD Ryzen 7 13", 1, 3000, "v", "p", "s", 1, "r", 1, "", "AMD Ryzen 7 13", "v"}},
      {sql::FasterInTable(), {1500, 23, 1536}},
      {sql::ScopeTotal(dialect), {"vendor:Intel Corporation"}},
      {sql::kCountsBelow, {"all", 3000, 256}},
      {sql::PageOfAll(), {1500, 50, 20}},
      {sql::PageOfVendor(), {"Intel Corporation", 1500, 50, 20}},
      {sql::kCountsBetween, {"all", 1000, 1500}},
      {sql::kBandsOf, {"band:all"}},
      {search.names_holding, {"intel"}},
      {sql::BandsOfScope(), {"all"}},
      {sql::RowsWithin(false), {1472, 1535}},
      {sql::RowsWithin(true), {1472, 1535, "Intel Corporation"}},
      {search.Page(false), {"intel", 1472, 1535, 50, 20}},
      {search.Page(true), {"intel", 1472, 1535, 50, 20, "Intel Corporation"}},
      {search.find_processors, {"ryzen", 20}},
      {sql::VendorScopes(), {}},
      {sql::kVendorShown, {"Intel Corporation"}},
      {sql::MaxSpeed(), {}},
      {sql::Bars(), {250}},
      {sql::kNamesOfFastestRows, {256}},
      {sql::kBestOfProcessor, {"cpu:0123456789abcdef", "0123456789abcdef"}},
      {sql::FastestProcessors(dialect), {10}},
      {sql::PageOfProcessor(), {"AMD Ryzen 7 13", 50, 20}},
  };
  for (const bool holding : {true, false}) {
    requests.push_back({search.Bands({holding, false}), {"intel"}});
    requests.push_back({search.Bands({holding, true}), {"intel", "Intel Corporation"}});
    requests.push_back({search.Speeds({holding, false}), {"intel", 1472, 1535}});
    requests.push_back({search.Speeds({holding, true}), {"intel", 1472, 1535, "Intel Corporation"}});
  }
  // A table read from end to end: SQLite's SCAN without an index, or
  // PostgreSQL's sequential scan. (The processor names and their zones grow
  // with the names, not the machines, and are read whole by the search.)
  const std::regex whole(sqlite ? "SCAN (best|submission)( |$)(?!USING)" : "Seq Scan on (best|submission)");
  const auto expect_no_scan = [&](db::Transaction& t, const auto& list) {
    for (const auto& [statement, params] : list) {
      std::string plan;
      for (const auto& row : t.Query((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + statement, params))
        plan += db::Text(row.back()) + "\n";
      EXPECT_FALSE(std::regex_search(plan, whole)) << statement << "\n" << plan;
    }
  };
  expect_no_scan(*driver->Read(db::Pace::kBulk), requests);
}

// A database of the first schema gets its counts and indexes from its rows.
TEST_P(StoreScaleTest, AVersionOneDatabaseIsUpgradedWithItsRows) {
  const bool sqlite = GetParam() == "sqlite";
  {
    auto driver = sqlite ? db::OpenSqlite(database_->address().substr(7), 1, false)
                         : db::OpenPostgresql(database_->address(), 1, false);
    auto t = driver->Write(db::Pace::kBulk);
    t->Execute(sql::kCreateVersionTable);
    t->Execute("INSERT INTO schema_version (version) VALUES (1)");
    t->Execute(sql::Migrations(driver->sql_dialect())[0]);
    const std::string rows[][4] = {{"a\nPentium III", "1500", "Pentium III", "Intel Corporation"},
                                   {"b\nAthlon", "1500", "Athlon", "Advanced Micro Devices"},
                                   {"#3", "900", "Celeron", "Intel Corporation"}};
    std::int64_t id = 0;
    for (const auto& r : rows) {
      ++id;
      t->Query("INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
               "submitted_at) VALUES ($1, $2, $3, $4, 'p', 's', '2.7', $5)",
               {r[0].substr(0, 1), std::stoll(r[1]), r[2], r[3], id});
      t->Query("INSERT INTO best (group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, "
               "signature, submitted_at) VALUES ($1, $2, $3, $4, $5, $6, 'p', 's', $2)",
               {r[0], id, std::stoll(r[1]), r[2], SearchFold(r[2]), r[3]});
    }
    t->Commit();
  }
  auto store = OpenStore(database_->address(), 1);
  EXPECT_EQ(store->SchemaVersion(), test::kLatestSchemaVersion);
  const TablePage page = store->Table({});
  EXPECT_EQ(page.total, 3);
  ASSERT_EQ(page.rows.size(), 3u);
  EXPECT_EQ(page.rows[2].rank, 3);
  EXPECT_EQ(store->Table({"Intel Corporation", "", 1}).total, 2);
  EXPECT_EQ(store->Table({"", "athl", 1}).rows.at(0).cpu_name, "Athlon");
  EXPECT_EQ(store->Vendors(), (std::vector<std::string>{"Advanced Micro Devices", "Intel Corporation"}));
  const Stored stored = store->Add({"c", 1000, "Duron", "Advanced Micro Devices", "p", "s", "2.7", 9});
  EXPECT_EQ(stored.rank, 3);
  EXPECT_EQ(stored.table_rows, 4);
  // The upgrade gave every old submission a public id and its processor figures.
  for (const auto& row : page.rows) EXPECT_TRUE(store->Result(row.result_id)) << row.cpu_name;
  const auto pentium = store->Processor(ProcessorId("Pentium III"));
  ASSERT_TRUE(pentium);
  EXPECT_EQ(pentium->speeds.size(), 1u);
  EXPECT_EQ(pentium->speeds.at(0).speed, 1500);
  EXPECT_EQ(pentium->speeds.at(0).machines, 1);
  EXPECT_EQ(pentium->signatures, std::vector<std::string>{"s"});
}

// A database of the schema before the bands gets them from its counts, so
// the places of the next submission count every machine already there.
TEST_P(StoreScaleTest, ADatabaseWithoutBandsGetsThemFromItsCountsOnUpgrade) {
  const std::string name = "Pentium III";
  {
    auto store = OpenStore(database_->address(), 1);
    int at = 0;
    for (const int speed : {900, 1000, 1000, 1500, 2600})
      store->Add({"m" + std::to_string(at), speed, name, "Intel Corporation", "p", "s", "2.7", ++at});
  }
  {
    auto driver = GetParam() == "sqlite" ? db::OpenSqlite(database_->address().substr(7), 1, false)
                                         : db::OpenPostgresql(database_->address(), 1, false);
    auto t = driver->Write(db::Pace::kBulk);
    t->Execute("DELETE FROM speed_count WHERE scope LIKE 'band:%'");
    t->Execute("DROP TABLE name_zone");
    // Version 5: before the bands, the names as sent and the names' bands.
    for (const char* table : {"submission", "best", "processor"})
      for (const char* column : {"name_sent", "vendor_sent"})
        t->Execute(std::string("ALTER TABLE ") + table + " DROP COLUMN " + column);
    t->Query(sql::kSetVersion, {std::int64_t{5}});
    t->Commit();
  }
  auto store = OpenStore(database_->address(), 1);
  EXPECT_EQ(store->SchemaVersion(), test::kLatestSchemaVersion);
  const Stored stored = store->Add({"new", 1000, name, "Intel Corporation", "p", "s", "2.7", 9});
  EXPECT_EQ(stored.table_rows, 6);
  EXPECT_EQ(stored.rank, 3);  // behind 2600 and 1500, level with the two at 1000
  EXPECT_EQ(stored.plausible_machines, 6);
  EXPECT_EQ(stored.machines_slower, 1);
}

// A database of version 7 had no zones of the names' bands: upgraded, it
// gets them from its best rows, so its searches find every row.
TEST_P(StoreScaleTest, AVersionSevenDatabaseGetsTheZonesOfItsNamesOnUpgrade) {
  {
    auto store = OpenStore(database_->address(), 1);
    int at = 0;
    for (const int speed : {900, 1000, 2000, 2600})
      for (const char* name : {"Pentium III", "Pentium 4", "Athlon"})
        store->Add({"m" + std::to_string(++at), speed, name, "Intel Corporation", "p", "s", "2.7", at});
  }
  {
    auto driver = GetParam() == "sqlite" ? db::OpenSqlite(database_->address().substr(7), 1, false)
                                         : db::OpenPostgresql(database_->address(), 1, false);
    auto t = driver->Write(db::Pace::kBulk);
    t->Execute("DROP TABLE name_zone");
    t->Query(sql::kSetVersion, {std::int64_t{7}});
    t->Commit();
  }
  auto store = OpenStore(database_->address(), 1);
  EXPECT_EQ(store->SchemaVersion(), test::kLatestSchemaVersion);
  const TablePage few = store->Table({"", "pentium 4", 1});  // held by one name of three
  const TablePage most = store->Table({"Intel Corporation", "entium", 1});  // by two
  EXPECT_EQ(few.total, 4);
  ASSERT_EQ(few.rows.size(), 4u);
  EXPECT_EQ(few.rows[0].rank, 1);
  EXPECT_EQ(few.rows[3].rank, 10);
  EXPECT_EQ(most.total, 8);
  EXPECT_EQ(most.rows.size(), 8u);
}

// A database of version 6 kept each name in one column, as sent (or, on the
// site that first compared names, in its comparable form): upgraded, it
// keeps every row and spelling, and groups look-alike spellings as one name.
TEST_P(StoreScaleTest, AVersionSixDatabaseKeepsItsSpellingsAndGroupsLookAlikesOnUpgrade) {
  const std::string plain = "Intel(R) Core\u2122 i7";
  const std::string spaced = "Intel(R)\u00A0Core\u2122 i7\u200B";  // a no-break space, a zero-width space
  {
    auto driver = GetParam() == "sqlite" ? db::OpenSqlite(database_->address().substr(7), 1, false)
                                         : db::OpenPostgresql(database_->address(), 1, false);
    auto t = driver->Write(db::Pace::kBulk);
    t->Execute(sql::kCreateVersionTable);
    t->Execute("INSERT INTO schema_version (version) VALUES (6)");
    const auto steps = sql::Migrations(driver->sql_dialect());
    for (std::size_t step = 0; step < 6; ++step) t->Execute(steps[step]);
    const struct {
      const char* machine;
      std::int64_t speed;
      std::string name;
      const char* vendor;
    } rows[] = {{"a", 1500, plain, "Intel"}, {"a", 1600, spaced, "\uFF29ntel"}, {"b", 1000, plain, "Intel"}};
    std::int64_t at = 0;
    for (const auto& r : rows) {
      ++at;
      t->Query("INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
               "submitted_at, public_id, plausible) VALUES ($1, $2, $3, $4, 'p', 's', '2.7', $5, $6, 1)",
               {std::string(r.machine), r.speed, r.name, std::string(r.vendor), at, "r" + std::to_string(at)});
    }
    t->Commit();
  }
  auto store = OpenStore(database_->address(), 1);
  EXPECT_EQ(store->SchemaVersion(), test::kLatestSchemaVersion);
  EXPECT_EQ(store->SubmissionCount(), 3);
  const TablePage page = store->Table({});
  ASSERT_EQ(page.total, 2);  // machine a's two spellings are one row
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0].speed, 1600);
  EXPECT_EQ(page.rows[0].cpu_name, spaced);  // as its best submission spelt it
  EXPECT_EQ(page.rows[0].vendor, "\uFF29ntel");
  EXPECT_EQ(page.rows[1].cpu_name, plain);
  EXPECT_EQ(store->Table({"Intel", "coretm", 1}).total, 2);
  EXPECT_EQ(store->Result("r2")->cpu_name, spaced);
  EXPECT_EQ(store->Result("r1")->cpu_name, plain);
  const auto processor = store->Processor(ProcessorId(spaced));
  ASSERT_TRUE(processor);
  EXPECT_EQ(processor->cpu_name, plain);  // as its first submission spelt it
  EXPECT_EQ(processor->best_rows, 2);
  std::vector<std::string> exported;
  store->ForEachSubmission([&](const NewScore& s) { exported.push_back(s.cpu_name); });
  EXPECT_EQ(exported, (std::vector<std::string>{plain, spaced, plain}));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreScaleTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace korvex::site
