// `korvex-site export` and `import` run as processes: a site moves from one
// store to another with the same table, a wrong row or a foreign key imports
// nothing, and the exit status says which happened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using test::Outcome;
using test::RunSite;

using ::testing::HasSubstr;

// A null machine_hash has to become nullopt before any std::string is built, because making a
// string from a null pointer is undefined. The published speed, signature and version are the same
// for every score made here, so rows differ only in the arguments.
NewScore Score(const char* machine_hash, int speed, std::string name, std::int64_t at,
               std::string vendor = "GenuineIntel") {
  return {machine_hash == nullptr ? std::nullopt : std::optional<std::string>(machine_hash),
          speed, std::move(name), std::move(vendor), "2.4 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7", at};
}

// Flattens each submission into one string in the order the store visits them, so comparing two of
// these lists checks contents and order together. A submission without a machine hash shows "-" in
// the first place.
std::vector<std::string> EverySubmission(Store& store) {
  std::vector<std::string> rows;
  store.ForEachSubmission([&rows](const NewScore& s) {
    rows.push_back(s.machine_hash.value_or("-") + "|" + std::to_string(s.speed) + "|" + s.cpu_name + "|" + s.vendor +
                   "|" + s.speed_published + "|" + s.signature + "|" + s.version + "|" + std::to_string(s.submitted_at));
  });
  return rows;
}

// Asks for page after page from 1 and stops at the first empty one, so the loop ends only if the
// store answers a page past the end with no rows. The rank is part of each string, so ties must be
// ranked alike too.
std::vector<std::string> EveryTableRow(Store& store) {
  std::vector<std::string> rows;
  for (int page = 1;; ++page) {
    const TablePage p = store.Table({"", "", page});
    if (p.rows.empty()) return rows;
    for (const auto& r : p.rows)
      rows.push_back(std::to_string(r.rank) + "|" + std::to_string(r.speed) + "|" + r.cpu_name + "|" + r.vendor + "|" +
                     std::to_string(r.submitted_at));
  }
}

class TransferTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    key_file_ = (dir_.path() / "site.key").string();
    std::ofstream(key_file_) << std::string(64, '7') << "\n";  // test::TestKey()
  }

  // Builds the arguments that both commands take. There is no --key-fingerprint among them, so an
  // import run through this helper takes its rows without comparing keys.
  std::vector<std::string> Tool(const std::string& command, const std::string& database) const {
    return {command, "--database", database, "--key-file", key_file_};
  }

  test::TempDir dir_;
  std::string key_file_;
};

// The source is SQLite in both runs and the parameter picks only the destination, so the
// "postgresql" run moves a site between two kinds of store.
TEST_P(TransferTest, ASiteExportedAndImportedElsewhereShowsTheSameTable) {
  test::FreshDatabase destination(GetParam());
  if (!destination.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  const std::string source = "sqlite:" + (dir_.path() / "source.db").string();
  const std::string a(64, 'a'), b(64, 'b');
  {
    auto store = OpenStore(source, 1);
    // Six submissions make four table rows: the three of machine a count once, by its best speed
    // of 1500, machine b adds one, and the two without a hash stay separate although they are
    // equal.
    const std::vector<NewScore> scores{
        Score(a.c_str(), 1000, "Intel(R) Pentium(R) III", 100),
        Score(a.c_str(), 1500, "Intel(R) Pentium(R) III", 200),  // the same machine, better
        Score(a.c_str(), 1400, "Intel(R) Pentium(R) III", 300),
        Score(b.c_str(), 1500, "AMD \"Athlon\", the fast one", 400, "AuthenticAMD"),  // ties, later
        Score(nullptr, 800, "Ünïcödé Prozessor™, 中文", 500, "Ünïcödé"),
        Score(nullptr, 800, "Ünïcödé Prozessor™, 中文", 500, "Ünïcödé"),
    };
    for (const auto& s : scores) store->Add(s);
  }
  const Outcome exported = RunSite(Tool("export", source));
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_THAT(exported.err, HasSubstr("fingerprint " + test::TestKey().Fingerprint()));
  // The key file holds 64 sevens, so finding them in the messages would mean the key itself was
  // printed and not just its fingerprint.
  EXPECT_THAT(exported.err, ::testing::Not(HasSubstr(std::string(64, '7'))));
  // A field holding a comma or a quote is wrapped in quotes, and each quote inside it is doubled.
  EXPECT_THAT(exported.out, HasSubstr("\"AMD \"\"Athlon\"\", the fast one\""));

  const Outcome imported = RunSite({"import", "--database", destination.address(), "--key-file", key_file_,
                                    "--key-fingerprint", test::TestKey().Fingerprint()},
                                   exported.out);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_THAT(imported.err, HasSubstr("6 submissions added"));

  auto from = OpenStore(source, 1);
  auto to = OpenStore(destination.address(), 1);
  EXPECT_EQ(EverySubmission(*to), EverySubmission(*from));
  EXPECT_EQ(EveryTableRow(*to), EveryTableRow(*from));
  EXPECT_EQ(EveryTableRow(*to).size(), 4u);
  EXPECT_EQ(to->Vendors(), from->Vendors());
  // Exporting the copy must give the same bytes again, which also covers the order of rows and the
  // way each field is written.
  EXPECT_EQ(RunSite(Tool("export", destination.address())).out, exported.out);
}

TEST_P(TransferTest, AWrongRowImportsNothingAndIsNamedByLineAndColumn) {
  test::FreshDatabase database(GetParam());
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  // This row must outlive the refused import: the count of 1 below shows both that it was kept and
  // that no good row slipped in beside it.
  OpenStore(database.address(), 1)->Add(Score(nullptr, 900, "Already here", 1));
  const std::string good = "2026-12-16T12:00:00Z,,2395,Pentium III,GenuineIntel,2.4 Ghz,x86 Family 6 Model 7 Stepping 3,2.7\r\n";
  const std::string header = "submitted_at,machine_hash,speed,cpu_name,vendor,speed_published,signature,version\r\n";
  const Outcome refused = RunSite(Tool("import", database.address()), header + good + good +
                                      "2026-12-16T12:00:00Z,,0,Pentium III,GenuineIntel,2.4 Ghz,x86 Family 6 Model 7 Stepping 3,2.7\r\n" + good);
  EXPECT_NE(refused.status, 0);
  EXPECT_THAT(refused.err, HasSubstr("line 4, column speed"));
  EXPECT_THAT(refused.err, HasSubstr("Nothing imported"));
  EXPECT_EQ(OpenStore(database.address(), 1)->SubmissionCount(), 1);

  // The two identical rows both count, giving 1 + 2 = 3: an import does not merge duplicates.
  const Outcome accepted = RunSite(Tool("import", database.address()), header + good + good);
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_EQ(OpenStore(database.address(), 1)->SubmissionCount(), 3);
}

// A store opened again, as every start after the first opens it, upgrades
// nothing and so has nothing to say: no notice of steps already taken.
TEST_P(TransferTest, AStoreOpenedAgainLogsNothingOfItsSchema) {
  test::FreshDatabase database(GetParam());
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  OpenStore(database.address(), 1)->Add(Score(nullptr, 900, "Already here", 1));
  // The export runs as its own process and opens the store a second time, so whatever that opening
  // logs would land in exported.err.
  const Outcome exported = RunSite(Tool("export", database.address()));
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_THAT(exported.err, ::testing::Not(HasSubstr("notice"))) << exported.err;
  EXPECT_THAT(exported.err, HasSubstr("1 submission written"));
}

INSTANTIATE_TEST_SUITE_P(Stores, TransferTest, ::testing::Values("sqlite", "postgresql"));

// The same row is imported four times, and the steps build on each other: first no key file
// exists, then a key with the wrong fingerprint given, then the right one, then none given. The
// database file must not appear before the third.
TEST(TransferKeyTest, ImportRefusesRowsMadeUnderAnotherKey) {
  test::TempDir dir;
  const std::string database = "sqlite:" + (dir.path() / "s.db").string();
  const std::string key_file = (dir.path() / "s.key").string();
  const std::string rows = "submitted_at,machine_hash,speed,cpu_name,vendor,speed_published,signature,version\n"
                           "2026-12-16T12:00:00Z," + std::string(64, 'c') + ",2395,P,V,2.4 Ghz,x86 Family 6 Model 7 Stepping 3,2.7\n";
  auto import = [&](const std::string& fingerprint) {
    return RunSite({"import", "--database", database, "--key-file", key_file, "--key-fingerprint", fingerprint}, rows);
  };

  const Outcome without_key = import("0123456789abcdef");
  EXPECT_NE(without_key.status, 0);
  EXPECT_THAT(without_key.err, HasSubstr("no machine key"));
  EXPECT_FALSE(std::filesystem::exists(key_file)) << "import must not make a key of its own";

  // From here on the site has a key, so the refusal comes from comparing fingerprints, and the
  // message must name both of them.
  std::ofstream(key_file) << std::string(64, '7') << "\n";
  const Outcome foreign = import("0123456789abcdef");
  EXPECT_NE(foreign.status, 0);
  EXPECT_THAT(foreign.err, HasSubstr("0123456789abcdef"));
  EXPECT_THAT(foreign.err, HasSubstr(test::TestKey().Fingerprint()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.db")) << "a refused import must not touch the database";

  EXPECT_EQ(import(test::TestKey().Fingerprint()).status, 0);
  EXPECT_EQ(OpenStore(database, 1)->SubmissionCount(), 1);
  // Without the option the rows are taken as they are.
  EXPECT_EQ(RunSite({"import", "--database", database, "--key-file", key_file}, rows).status, 0);
  // The same row is added once more, so the count goes from 1 to 2.
  EXPECT_EQ(OpenStore(database, 1)->SubmissionCount(), 2);
}

TEST(TransferKeyTest, FingerprintsTellKeysApartAndRevealNone) {
  const MachineKey one = MachineKey::FromHex(std::string(64, '7'));
  // Differs from the first key in its last digit alone.
  const MachineKey two = MachineKey::FromHex(std::string(63, '7') + "8");
  EXPECT_EQ(one.Fingerprint(), MachineKey::FromHex(std::string(64, '7')).Fingerprint());
  EXPECT_NE(one.Fingerprint(), two.Fingerprint());
  EXPECT_EQ(one.Fingerprint().size(), 16u);
  EXPECT_EQ(one.Fingerprint().find_first_not_of("0123456789abcdef"), std::string::npos);
  // Any piece of this key is a run of sevens, so a fingerprint cut straight out of the key would
  // be found here.
  EXPECT_EQ(std::string(64, '7').find(one.Fingerprint()), std::string::npos);
}

TEST(TransferExitTest, MisuseAndMissingDatabasesFailWithAMessage) {
  test::TempDir dir;
  const Outcome missing = RunSite({"export", "--database", "sqlite:" + (dir.path() / "none.db").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("no database"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.db"));
  EXPECT_NE(RunSite({"import"}).status, 0);  // --database is required
  // Standard input is empty, so the import fails on the missing header before it tries the
  // address, and the message speaks of the header line.
  const Outcome unknown = RunSite({"import", "--database", "mysql://x"}, "");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_THAT(unknown.err, HasSubstr("header line"));
  // With the header in place, the import must still exit with 1 for this address.
  EXPECT_EQ(RunSite({"import", "--database", "mysql://x"},
                    "submitted_at,machine_hash,speed,cpu_name,vendor,speed_published,signature,version\n")
                .status,
            1);
}

}  // namespace
}  // namespace korvex::site
