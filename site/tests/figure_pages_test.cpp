// The processor, comparison and result pages and the JSON API, served: the
// documented fields, texts escaped, and bad addresses answered plainly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "site/web/markup.h"
#include "site/core/public_id.h"
#include "site/store/open_store.h"
#include "site/web/processor_pages.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using test::ScoreQuery;

// Holds a tag, an ampersand, quotes and letters outside ASCII, so one name exercises each kind of
// escaping.
const std::string kMarkup = "<script>alert(1)</script> Größe & \"Ω\"";
// The clock stated in the name matters: a score is judged plausible or not against these 3.40 GHz,
// so changing it can alter which submissions count in the figures.
const std::string kI7 = "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz";

// Comparing whole key sets makes a test fail on an added field as well as on a missing one.
std::set<std::string> Keys(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) keys.insert(item.key());
  return keys;
}

class FigurePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = OpenStore("sqlite:" + (dir_.path() / "scores.db").string(), 4);
    SiteSettings settings;
    // Raised so that a test's quick run of submissions, up to 14 from one client, stays below the
    // limit.
    settings.submissions_per_minute = 1000;
    site_ = std::make_unique<test::RunningSite>(*store_, settings);
  }

  httplib::Result Get(const std::string& target) { return site_->Client().Get(target.c_str()); }

  // Returns the page that answers the submission, the one place where the private delete link is
  // shown. Tests pass a different `machine` for each score that should count as a separate
  // machine.
  std::string Submit(const std::string& machine, int speed, const std::string& name) {
    const auto res = Get(ScoreQuery(machine, speed, name, "Intel Corporation"));
    EXPECT_EQ(res->status, 200);
    return res->body;
  }

  // Members are destroyed in reverse order: the site goes first, then the store it refers to, then
  // the directory object. Reordering them would leave the site with a dangling store.
  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<test::RunningSite> site_;
};

TEST_F(FigurePagesTest, TheApiAnswersExactlyTheDocumentedFields) {
  Submit("0000000000A1", 3600, kI7);
  Submit("0000000000A2", 9000, kI7);  // implausible for its stated 3.40 GHz
  const auto scores = Get("/api/v1/scores?page=1&vendor=Intel%20Corporation&q=i7");
  ASSERT_EQ(scores->status, 200);
  EXPECT_EQ(scores->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_THAT(scores->get_header_value("Content-Type"), HasSubstr("application/json"));
  const auto table = nlohmann::json::parse(scores->body);
  EXPECT_EQ(Keys(table), (std::set<std::string>{"total", "more_than_total", "page", "rows"}));
  // The implausible score is still listed and counted in the table; only the processor's figures
  // leave it out.
  EXPECT_EQ(table["total"], 2);
  ASSERT_EQ(table["rows"].size(), 2u);
  const std::set<std::string> row_keys{"rank",      "speed",        "cpu_name", "speed_published", "vendor",
                                       "signature", "submitted_at", "result",   "processor",       "plausible"};
  for (const auto& row : table["rows"]) EXPECT_EQ(Keys(row), row_keys);
  // Rows come fastest first, so row 0 is the 9000 score and row 1 the 3600 one.
  EXPECT_EQ(table["rows"][0]["plausible"], false);
  EXPECT_EQ(table["rows"][1]["speed"], 3600);
  EXPECT_EQ(table["rows"][1]["processor"], ProcessorId(kI7));

  const auto processor = nlohmann::json::parse(Get("/api/v1/processors/" + ProcessorId(kI7))->body);
  EXPECT_EQ(Keys(processor),
            (std::set<std::string>{"processor", "cpu_name", "vendor", "signatures", "first_at", "latest_at", "machines",
                                   "median", "quartiles", "slowest", "fastest", "confidence", "histogram"}));
  EXPECT_EQ(processor["machines"], 1);  // the implausible machine is left out
  // With a single machine counted, the median is that machine's own speed.
  EXPECT_EQ(processor["median"], 3600.0);
  EXPECT_EQ(processor["confidence"], "low");
  for (const auto& bar : processor["histogram"]) EXPECT_EQ(Keys(bar), (std::set<std::string>{"from", "to", "machines"}));

  const std::string wild = table["rows"][0]["result"];
  const auto result = nlohmann::json::parse(Get("/api/v1/results/" + wild)->body);
  EXPECT_EQ(Keys(result), (std::set<std::string>{"result", "speed", "cpu_name", "speed_published", "vendor",
                                                 "signature", "submitted_at", "processor", "plausible", "reason"}));
  EXPECT_EQ(result["plausible"], false);
  const std::string fine = table["rows"][1]["result"];
  // A plausible result has no "reason" key at all, rather than a null one.
  EXPECT_FALSE(nlohmann::json::parse(Get("/api/v1/results/" + fine)->body).contains("reason"));
}

TEST_F(FigurePagesTest, SubmittedTextIsEscapedOnEveryPageAndInTheSvg) {
  const std::string page = Submit("0000000000B1", 3000, kMarkup);
  Submit("0000000000B2", 3100, kI7);
  const std::string id = ProcessorId(kMarkup);
  const std::string result = nlohmann::json::parse(Get("/api/v1/scores?q=script")->body)["rows"][0]["result"];
  for (const std::string& target : {"/korvex/processor/" + id, "/korvex/compare?a=" + id + "&b=" + ProcessorId(kI7),
                                    "/korvex/compare?a=" + ProcessorId(kI7) + "&q=script", "/korvex/result/" + result,
                                    std::string("/korvex/cpulist.php")}) {
    const auto res = Get(target);
    ASSERT_EQ(res->status, 200) << target;
    EXPECT_THAT(res->body, Not(HasSubstr("<script>"))) << target;
    EXPECT_THAT(res->body, HasSubstr(EscapeHtml(kMarkup))) << target;
  }
  EXPECT_THAT(page, Not(HasSubstr("<script>")));
  EXPECT_THAT(page, HasSubstr("1st</strong> of 1 machine with this processor"));
  EXPECT_THAT(page, HasSubstr("href=\"processor/" + id + "\""));
}

// An implausible result's pages say exactly where it counts, and the site
// does as they say: it keeps its place in the table, marked, and the table's
// ranks count it, while the processor's figures, its histogram, the chart
// above the table and the percentage a new score is faster than leave it out.
TEST_F(FigurePagesTest, AnImplausibleResultCountsWhereItsPageSaysAndNowhereElse) {
  Submit("0000000000A1", 3600, kI7);
  const std::string implausible = Submit("0000000000A2", 9000, kI7);  // above 1.5 times the stated 3.40 GHz
  const std::string after = Submit("0000000000A3", 3500, kI7);
  EXPECT_THAT(implausible, HasSubstr(EscapeHtml(kImplausibleCounts)));
  EXPECT_THAT(after, HasSubstr("This speed ranks <strong>3</strong> of 3 machines."));  // the table's rank counts it
  EXPECT_THAT(after, HasSubstr("Faster than <strong>0 %</strong> of machines."));  // of 3600 and itself, not 9000
  EXPECT_THAT(after, HasSubstr("<strong>2nd</strong> of 2 machines with this processor"));

  const auto rows = nlohmann::json::parse(Get("/api/v1/scores")->body)["rows"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["speed"], 9000);
  EXPECT_EQ(rows[0]["rank"], 1);
  EXPECT_EQ(rows[1]["rank"], 2);  // ranked after it
  const std::string result = Get("/korvex/result/" + rows[0]["result"].get<std::string>())->body;
  EXPECT_THAT(result, HasSubstr(EscapeHtml(kImplausibleCounts)));
  EXPECT_THAT(result, Not(HasSubstr("left out of every figure.")));

  const std::string table = Get("/korvex/cpulist.php")->body;
  EXPECT_THAT(table, HasSubstr("<tr class=\"marked\"><td class=\"num\">1</td>"));
  const std::string chart = table.substr(0, table.find("<form"));  // the chart stands above the filter
  EXPECT_THAT(chart, Not(HasSubstr("9000")));
  EXPECT_THAT(chart, HasSubstr("MHz: 2 machines</title>"));
  EXPECT_THAT(chart, HasSubstr("class=\"small\">3600</text>"));  // the fastest name's bar, at its plausible best

  const std::string processor = Get("/korvex/processor/" + ProcessorId(kI7))->body;
  EXPECT_THAT(processor, HasSubstr("<dd>2 machines with a plausible score</dd>"));
  EXPECT_THAT(processor.substr(0, processor.find("</svg>")), Not(HasSubstr("9000")));
  EXPECT_EQ(nlohmann::json::parse(Get("/api/v1/processors/" + ProcessorId(kI7))->body)["fastest"], 3600);
}

// Two spellings that read the same are one processor, with one page and one
// set of figures, while each result and table row shows its name as sent, the
// trade mark sign as a trade mark sign.
TEST_F(FigurePagesTest, LookAlikeSpellingsAreOneProcessorWhileEachResultShowsItsOwn) {
  const std::string sign = "Intel(R) Core\u2122 i7-3770 CPU @ 3.40GHz";
  const std::string wide = "Intel(R)\u00A0Core\u2122 i7-3770\u200B CPU @ 3.40GHz";  // no-break and zero-width spaces
  Submit("0000000000E1", 3500, sign);
  Submit("0000000000E2", 3600, wide);
  const auto table = nlohmann::json::parse(Get("/api/v1/scores")->body);
  ASSERT_EQ(table["rows"].size(), 2u);
  EXPECT_EQ(table["rows"][0]["cpu_name"], wide);
  EXPECT_EQ(table["rows"][1]["cpu_name"], sign);
  EXPECT_EQ(table["rows"][0]["processor"], table["rows"][1]["processor"]);
  EXPECT_EQ(ProcessorId(wide), ProcessorId(sign));

  const auto processor = nlohmann::json::parse(Get("/api/v1/processors/" + ProcessorId(sign))->body);
  EXPECT_EQ(processor["machines"], 2);
  EXPECT_EQ(processor["cpu_name"], sign);  // as its first submission spelt it
  for (const auto& [row, own, other] : {std::tuple{0u, wide, sign}, std::tuple{1u, sign, wide}}) {
    const std::string result = table["rows"][row]["result"];
    const std::string page = Get("/korvex/result/" + result)->body;
    EXPECT_THAT(page, HasSubstr(EscapeHtml(own))) << row;
    EXPECT_THAT(page, Not(HasSubstr(EscapeHtml(other)))) << row;
  }
  const std::string list = Get("/korvex/cpulist.php")->body;
  EXPECT_THAT(list, AllOf(HasSubstr(EscapeHtml(sign)), HasSubstr(EscapeHtml(wide)), Not(HasSubstr("CoreTM"))));
  // A filter finds every spelling, and the page shows it as typed.
  EXPECT_EQ(nlohmann::json::parse(Get("/api/v1/scores?q=core%E2%84%A2%20i7")->body)["total"], 2);
  const std::string filtered = Get("/korvex/cpulist.php?vendor=%EF%BC%A9ntel%20Corporation&q=Core%E2%84%A2")->body;
  EXPECT_THAT(filtered, AllOf(HasSubstr("value=\"Core\u2122\""), HasSubstr("<option value=\"Intel Corporation\" selected>"),
                              HasSubstr("2 machines")));
}

// The vendor and signature a submission carries name the microarchitecture,
// through diVir40's table: the model field alone (1 of 0x61) with the name's
// series picks Raphael; a name that tells no generation leaves it unsaid.
TEST_F(FigurePagesTest, AProcessorPageNamesItsMicroarchitecture) {
  const std::string ryzen = "AMD Ryzen 5 7600X 6-Core Processor";
  const std::string xeon = "Intel(R) Xeon(R) CPU @ 2.20GHz";
  ASSERT_EQ(Get(ScoreQuery("0000000000D1", 4700, ryzen, "Advanced Micro Devices", "4.7 Ghz",
                           "x86 Family 25 Model 1 Stepping 2"))->status, 200);
  ASSERT_EQ(Get(ScoreQuery("0000000000D2", 2200, xeon, "Intel Corporation", "2.2 Ghz",
                           "x86 Family 6 Model 12 Stepping 0"))->status, 200);
  EXPECT_THAT(Get("/korvex/processor/" + ProcessorId(ryzen))->body,
              HasSubstr("<dt>Microarchitecture</dt><dd>Zen 4 (Raphael)</dd>"));
  EXPECT_THAT(Get("/korvex/processor/" + ProcessorId(xeon))->body, Not(HasSubstr("Microarchitecture")));
}

TEST_F(FigurePagesTest, TheSubmissionPageSaysWhereTheMachineStands) {
  // The 13 speeds run from 3400 to 3520 in steps of 10, and 3515 falls between the last two. It
  // beats 12 of 14 machines, 85.7 %, which the page shows cut to 85. The seventh and eighth speeds
  // are 3460 and 3470, so the median is 3465.
  for (int i = 0; i < 13; ++i) Submit("00000000C" + std::to_string(100 + i), 3400 + 10 * i, kI7);
  const std::string page = Submit("0000000000CF", 3515, kI7);  // faster than 12 of 14, slower than 1
  EXPECT_THAT(page, HasSubstr("Faster than <strong>85 %</strong> of machines"));
  EXPECT_THAT(page, HasSubstr("<strong>2nd</strong> of 14 machines with this processor; their median is 3,465 MHz"));
  EXPECT_THAT(page, HasSubstr("this machine: 3515 MHz"));  // its place on the histogram
}

TEST_F(FigurePagesTest, APrivateLinkDeletesOnceByPostAndTheFiguresChange) {
  Submit("0000000000F1", 3500, kI7);
  const std::string page = Submit("0000000000F2", 3700, kI7);
  std::smatch link;
  ASSERT_TRUE(std::regex_search(page, link, std::regex("href=\"delete/([0-9a-f]{32})\"")));
  const std::string target = "/korvex/delete/" + link[1].str();
  EXPECT_THAT(page, HasSubstr("shown only on this page"));
  const std::string processor = "/api/v1/processors/" + ProcessorId(kI7);
  EXPECT_EQ(nlohmann::json::parse(Get(processor)->body)["median"], 3600.0);

  const auto shown = Get(target);  // a GET shows what it deletes and deletes nothing
  ASSERT_EQ(shown->status, 200);
  EXPECT_THAT(shown->body, HasSubstr("method=\"post\""));
  EXPECT_EQ(shown->get_header_value("Cache-Control"), "no-store");
  // Only POST deletes: a link checker's HEAD, a browser's OPTIONS and any
  // other method leave the result where it was.
  auto client = site_->Client();
  EXPECT_EQ(client.Head(target.c_str())->status, 200);
  const auto options = client.Options(target.c_str());
  EXPECT_EQ(options->status, 405);
  EXPECT_EQ(options->get_header_value("Allow"), "GET, HEAD, POST");
  EXPECT_EQ(client.Put(target.c_str(), "", "text/plain")->status, 405);
  EXPECT_EQ(client.Delete(target.c_str())->status, 405);
  EXPECT_EQ(Get(target)->status, 200);
  EXPECT_EQ(nlohmann::json::parse(Get("/api/v1/scores")->body)["total"], 2);

  const std::string wrong = "/korvex/delete/" + NewDeleteToken();
  for (const auto& res : {Get(wrong), site_->Client().Post(wrong.c_str())}) {
    EXPECT_EQ(res->status, 404);
    EXPECT_THAT(res->body, Not(HasSubstr("i7-3770")));
  }
  EXPECT_EQ(site_->Client().Post("/korvex/cpulist.php")->status, 405);  // POST nowhere else

  EXPECT_EQ(site_->Client().Post(target.c_str())->status, 200);
  EXPECT_EQ(site_->Client().Post(target.c_str())->status, 404);  // once only
  EXPECT_EQ(Get(target)->status, 404);
  const auto figures = nlohmann::json::parse(Get(processor)->body);
  EXPECT_EQ(figures["machines"], 1);
  EXPECT_EQ(figures["median"], 3500.0);
  EXPECT_EQ(nlohmann::json::parse(Get("/api/v1/scores")->body)["total"], 1);
}

// Table pages are kept for the chart's lifetime (here an hour, so that only
// the site's own changes end them): a score stored by another process waits
// for it, while this site's submissions and deletions show at once.
TEST_F(FigurePagesTest, TheTablePageIsKeptUntilThisSiteChangesTheTable) {
  // Assigning the new site directly would construct it while the old one was still running;
  // resetting first keeps two sites from using the store at once.
  site_.reset();
  SiteSettings settings;
  settings.submissions_per_minute = 1000;
  settings.summary_lifetime = std::chrono::hours(1);
  site_ = std::make_unique<test::RunningSite>(*store_, settings);
  const auto table = [this] { return Get("/korvex/cpulist.php")->body; };

  Submit("0000000000C1", 3500, "Kept Test CPU One");
  // This read also puts the page in the cache, which the check after the direct Add relies on.
  EXPECT_THAT(table(), HasSubstr("Kept Test CPU One"));
  // Written straight to the store, past the site, as another process would do it; the site does
  // not learn that its kept page is out of date.
  store_->Add({std::nullopt, 3000, "Another Process CPU", "Intel Corporation", "3.0 Ghz", "x86 Family 6", "2.7", 1});
  EXPECT_THAT(table(), Not(HasSubstr("Another Process CPU")));

  const std::string page = Submit("0000000000C2", 3700, "Kept Test CPU Two");
  // The submission ends the kept page, and the rebuilt one is read from the store, so the other
  // process's row appears along with the new one.
  EXPECT_THAT(table(), AllOf(HasSubstr("Kept Test CPU Two"), HasSubstr("Another Process CPU")));
  std::smatch link;
  ASSERT_TRUE(std::regex_search(page, link, std::regex("href=\"delete/([0-9a-f]{32})\"")));
  const std::string target = "/korvex/delete/" + link[1].str();
  ASSERT_EQ(site_->Client().Post(target.c_str())->status, 200);
  EXPECT_THAT(table(), Not(HasSubstr("Kept Test CPU Two")));
}

TEST_F(FigurePagesTest, BadAddressesGetAPlainAnswerThatRevealsNothing) {
  Submit("0000000000D1", 3000, "Secret Name Processor");
  const std::string known = ProcessorId("Secret Name Processor");
  // 400 is for an address that is malformed or incomplete, 404 for a well-formed one that names
  // nothing stored. Comparing a processor with itself counts as malformed, and so do page numbers
  // below 1 and a NUL in the search text.
  const std::pair<std::string, int> cases[] = {
      {"/korvex/processor/" + ProcessorId("nobody"), 404},
      {"/korvex/processor/XYZ", 400},
      {"/korvex/processor/" + known + "?page=0", 400},
      {"/korvex/processor/" + known + "/more", 400},
      {"/korvex/result/" + NewResultId(), 404},
      {"/korvex/result/1", 400},
      {"/korvex/delete/" + NewDeleteToken(), 404},
      {"/korvex/delete/xyz", 400},
      {"/korvex/compare?a=" + known + "&b=" + known, 400},
      {"/korvex/compare?a=" + known, 400},
      {"/korvex/compare", 400},
      {"/korvex/compare?a=" + known + "&b=" + ProcessorId("nobody"), 404},
      {"/api/v1/processors/" + ProcessorId("nobody"), 404},
      {"/api/v1/results/abc", 400},
      {"/api/v1/scores?page=-1", 400},
      {"/api/v1/scores?q=a%00", 400},
  };
  for (const auto& [target, status] : cases) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, status) << target;
    // Several targets carry the id of the stored processor, so an error page that looked it up and
    // printed its name would be caught here.
    EXPECT_THAT(res->body, Not(HasSubstr("Secret"))) << target;
  }
}

}  // namespace
}  // namespace korvex::site
