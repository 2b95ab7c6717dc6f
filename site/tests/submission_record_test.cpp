// A submission's whole record is made by core, the same for a new
// submission, an import and a schema upgrade; the store only keeps it.

#include <gtest/gtest.h>

#include "site/core/plausibility.h"
#include "site/core/public_id.h"
#include "site/core/submission_record.h"
#include "site/store/driver.h"
#include "site/store/open_store.h"
#include "site/store/postgresql_driver.h"
#include "site/store/schema.h"
#include "site/store/sqlite_driver.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

// Sent with no-break spaces, the vendor reads as Intel's, whose processors
// are never of family 16: judged by the names as compared, the score is
// implausible; judged by the names as sent, it would pass.
const NewScore kLookAlikeIntel{std::nullopt,
                               1000,
                               "Pentium\xC2\xA0III",
                               "Intel\xC2\xA0"
                               "Corporation",
                               "1.0 Ghz",
                               "x86 Family 16 Model 1 Stepping 0",
                               "2.7",
                               5};

std::string ComparedReason() {
  return JudgePlausibility(1000, "Pentium III", "Intel Corporation", kLookAlikeIntel.signature).reason;
}

TEST(SubmissionRecordTest, TheRecordComparesTheNamesJudgesThemAndOnlyANewSubmissionGetsADeleteLink) {
  ASSERT_FALSE(ComparedReason().empty());
  const SubmissionRecord imported = RecordOf(kLookAlikeIntel);
  EXPECT_EQ(imported.cpu_name, "Pentium III");
  EXPECT_EQ(imported.vendor, "Intel Corporation");
  EXPECT_EQ(imported.sent.vendor, kLookAlikeIntel.vendor);
  EXPECT_FALSE(imported.plausibility.plausible);
  EXPECT_EQ(imported.plausibility.reason, ComparedReason());
  EXPECT_TRUE(IsResultId(imported.result_id));
  EXPECT_TRUE(imported.delete_hash.empty());

  const RecordWithDeleteLink made = RecordOfNewSubmission(kLookAlikeIntel);
  EXPECT_TRUE(IsDeleteToken(made.delete_token));
  EXPECT_EQ(made.record.delete_hash, DeleteTokenHash(made.delete_token));
  EXPECT_NE(made.record.result_id, imported.result_id);
  EXPECT_EQ(made.record.plausibility.reason, ComparedReason());
}

class StoredRecordTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<test::FreshDatabase>(GetParam());
    if (!database_->available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  }

  std::unique_ptr<test::FreshDatabase> database_;
};

// A submission, its import and its upgrade from a schema that had no marks
// all end with the same mark, and only the submission can be deleted.
TEST_P(StoredRecordTest, ASubmissionAnImportAndAnUpgradeMarkAScoreAlike) {
  {
    auto driver = GetParam() == "sqlite" ? db::OpenSqlite(database_->address().substr(7), 1, false)
                                         : db::OpenPostgresql(database_->address(), 1, false);
    auto t = driver->Write(db::Pace::kBulk);
    t->Execute(sql::kCreateVersionTable);
    t->Execute("INSERT INTO schema_version (version) VALUES (1)");
    t->Execute(sql::Migrations(driver->sql_dialect())[0]);
    const NewScore& s = kLookAlikeIntel;
    t->Query("INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
             "submitted_at) VALUES (NULL, $1, $2, $3, $4, $5, $6, $7)",
             {s.speed, s.cpu_name, s.vendor, s.speed_published, s.signature, s.version, s.submitted_at});
    t->Query("INSERT INTO best (group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, "
             "signature, submitted_at) VALUES ('#1', 1, $1, $2, $2, $3, $4, $5, $6)",
             {s.speed, s.cpu_name, s.vendor, s.speed_published, s.signature, s.submitted_at});
    t->Commit();
  }
  auto store = OpenStore(database_->address(), 1);
  test::ImportAll(*store, {kLookAlikeIntel});
  const Stored added = store->Add(kLookAlikeIntel);
  EXPECT_FALSE(added.plausible);
  EXPECT_EQ(added.reason, ComparedReason());

  const TablePage page = store->Table({});
  ASSERT_EQ(page.rows.size(), 3u);
  for (const TableRow& row : page.rows) {
    const auto result = store->Result(row.result_id);
    ASSERT_TRUE(result) << row.result_id;
    EXPECT_FALSE(result->plausible);
    EXPECT_EQ(result->reason, ComparedReason());
    EXPECT_EQ(result->vendor, kLookAlikeIntel.vendor);  // shown as sent
  }
  EXPECT_TRUE(store->DeleteByToken(added.delete_token));
  EXPECT_EQ(store->SubmissionCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredRecordTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace korvex::site
