// The downloads of every submission: what they hold, that no machine
// identifier or hash is in their bytes, that rows of one machine are linked
// within one download only, and that they are made at most once a lifetime.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs a whole site over a fresh SQLite store and reads its downloads over HTTP, as a visitor
// would. A test calls Start first, because it creates the store and the site that Submit and
// Download use. Submit then sends scores through the public query, and Download asks until the
// file has been made. The lifetime given to Start picks the case: an hour keeps one file for the
// whole test, zero makes it old at once.
class OpenDataTest : public ::testing::Test {
 protected:
  void Start(std::chrono::seconds lifetime) {
    store_ = OpenStore("sqlite:" + (dir_.path() / "scores.db").string(), 4);
    SiteSettings settings;
    // Set high so that a test's quick run of submissions from one client is not refused for its
    // rate.
    settings.submissions_per_minute = 1000;
    settings.open_data = dir_.path() / "data";
    settings.open_data_lifetime = lifetime;
    site_ = std::make_unique<test::RunningSite>(*store_, settings);
  }

  // The download once made (the first asks are answered 503 while it is made).
  httplib::Result Download(const std::string& target, const httplib::Headers& headers = {}) {
    // Up to 500 tries, 10 ms apart, give the file at least five seconds to be made. Any status but
    // 503 ends the wait, so a 304 or an error reaches the caller as it is.
    for (int attempt = 0; attempt < 500; ++attempt) {
      auto res = site_->Client().Get(target.c_str(), headers);
      if (res && res->status != 503) return res;
      EXPECT_EQ(res->get_header_value("Retry-After"), "60");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A last ask after the wait: if the file is still not made, the caller gets the 503 and its
    // own status check fails.
    return site_->Client().Get(target.c_str(), headers);
  }

  void Submit(const std::string& machine, int speed, const std::string& name) {
    EXPECT_EQ(site_->Client().Get(test::ScoreQuery(machine, speed, name, "Intel Corporation").c_str())->status, 200);
  }

  // The order matters: members are destroyed in reverse, so the site goes before the store it
  // refers to, and the store before the directory that holds its database.
  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<test::RunningSite> site_;
};

TEST_F(OpenDataTest, DownloadsHoldEverySubmissionAndNoMachineIdentifierOrHash) {
  Start(std::chrono::seconds(3600));
  const std::string machines[] = {"00AABBCCDD01", "00AABBCCDD02"};
  Submit(machines[0], 3000, "Quote \" and, comma");
  Submit(machines[0], 3100, "Quote \" and, comma");
  Submit(machines[1], 2000, "Other");
  // An empty machine identifier is accepted too; its row must appear without a label.
  Submit("", 1000, "Nameless");

  const auto csv = Download("/data/scores.csv");
  ASSERT_EQ(csv->status, 200);
  EXPECT_EQ(csv->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_THAT(csv->get_header_value("Content-Type"), HasSubstr("text/csv"));
  const auto lines = Download("/data/scores.jsonl");
  ASSERT_EQ(lines->status, 200);
  for (const std::string* bytes : {&csv->body, &lines->body}) {
    for (const auto& machine : machines) {
      EXPECT_THAT(*bytes, Not(HasSubstr(machine)));
      EXPECT_THAT(*bytes, Not(HasSubstr(test::TestKey().Hash(machine))));
      // The first 16 characters of the hash are searched for as well, so a shortened hash used as
      // the label would also fail.
      EXPECT_THAT(*bytes, Not(HasSubstr(test::TestKey().Hash(machine).substr(0, 16))));
    }
  }
  // CSV doubles a quote inside a quoted field, and the comma needs the field quoted: Quote " and,
  // comma becomes "Quote "" and, comma".
  EXPECT_THAT(csv->body, HasSubstr(",\"Quote \"\" and, comma\","));
  EXPECT_TRUE(csv->body.starts_with("result,machine,submitted_at,speed,cpu_name,vendor,speed_published,signature,"
                                    "processor,plausible,reason\r\n"));

  std::vector<nlohmann::json> rows;
  std::istringstream in(lines->body);
  for (std::string line; std::getline(in, line);) rows.push_back(nlohmann::json::parse(line));
  // Four submissions give four rows, though only two machines are named: a download is not cut
  // down to each machine's best. The checks below rely on rows coming in the order of submission.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["machine"], rows[1]["machine"]);  // one machine's rows are linked
  EXPECT_NE(rows[0]["machine"], rows[2]["machine"]);
  EXPECT_TRUE(rows[3]["machine"].is_null());
  EXPECT_EQ(rows[2]["cpu_name"], "Other");
  EXPECT_EQ(rows[3]["speed"], 1000);
}

// The open data says its licence: a Link header on the downloads and the API,
// and a line of its own beside the downloads.
TEST_F(OpenDataTest, TheOpenDataSaysItsLicence) {
  Start(std::chrono::seconds(3600));
  Submit("00AABBCCDD01", 3000, "First");
  const std::string cc0 = "<https://creativecommons.org/publicdomain/zero/1.0/>; rel=\"license\"";
  // Download serves for the API address too, since it returns at the first answer that is not 503.
  for (const char* target : {"/data/scores.csv", "/data/scores.jsonl", "/api/v1/scores"}) {
    EXPECT_EQ(Download(target)->get_header_value("Link"), cc0) << target;
  }
  const auto licence = site_->Client().Get("/data/LICENSE.txt");
  ASSERT_EQ(licence->status, 200);
  EXPECT_THAT(licence->body, HasSubstr("CC0 1.0 Universal: https://creativecommons.org/publicdomain/zero/1.0/"));
}

TEST_F(OpenDataTest, ADownloadIsMadeAtMostOncePerLifetimeAndAnsweredByItsTag) {
  Start(std::chrono::seconds(3600));
  Submit("00AABBCCDD01", 3000, "First");
  const auto first = Download("/data/scores.jsonl");
  const std::string tag = first->get_header_value("ETag");
  ASSERT_FALSE(tag.empty());
  // Sent after the file was made, so a file made anew would hold a second row and differ from the
  // first.
  Submit("00AABBCCDD02", 3000, "Second");
  const auto again = Download("/data/scores.jsonl");
  EXPECT_EQ(again->body, first->body);  // within the hour: the same file
  EXPECT_EQ(again->get_header_value("ETag"), tag);
  const auto unchanged = Download("/data/scores.jsonl", {{"If-None-Match", tag}});
  EXPECT_EQ(unchanged->status, 304);
  EXPECT_TRUE(unchanged->body.empty());
}

TEST_F(OpenDataTest, AnOldDownloadIsMadeAgainWithNewMachineLabels) {
  Start(std::chrono::seconds(0));
  Submit("00AABBCCDD01", 3000, "First");
  // Read before the second submission, while the body is a single JSON object; with two lines this
  // parse would throw.
  const auto first = nlohmann::json::parse(Download("/data/scores.jsonl")->body);
  Submit("00AABBCCDD01", 3100, "First");
  std::string body;
  // Each submission is one line, so two newlines mean the new file has arrived; until then an
  // answer may still be the earlier one. If it never comes, the label below is unchanged and the
  // test fails.
  for (int attempt = 0; attempt < 500 && std::count(body.begin(), body.end(), '\n') < 2; ++attempt)
    body = Download("/data/scores.jsonl")->body;
  std::istringstream in(body);
  std::string line;
  // The first line is the same submission as in the first download, so only the making of a new
  // file can explain a different label.
  std::getline(in, line);
  EXPECT_NE(nlohmann::json::parse(line)["machine"], first["machine"]);  // means nothing outside its download
}

}  // namespace
}  // namespace korvex::site
