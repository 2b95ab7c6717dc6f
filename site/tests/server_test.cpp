// The site over HTTP: what a submission answers and keeps, and what bad input
// and hostile clients get.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "site/core/html.h"
#include "site/core/public_id.h"
#include "site/store/open_store.h"
#include "site/store/store_error.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::ScoreQuery;

class ServerTest : public ::testing::Test {
 protected:
  void Start(SiteSettings settings = {}) {
    settings.summary_lifetime = std::chrono::milliseconds(0);
    store_ = OpenStore("sqlite:" + (dir_.path() / "scores.db").string(), 4);
    site_ = std::make_unique<test::RunningSite>(*store_, settings);
  }

  httplib::Result Get(const std::string& target) { return site_->Client().Get(target.c_str()); }

  std::string FileBytes(const std::filesystem::path& file) {
    // Copied through the stream buffer: std::istreambuf_iterator, once inlined
    // at -O3, makes g++ 12 see a null buffer pointer on its end-of-file path
    // (a false -Wnull-dereference inside libstdc++'s streambuf).
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<test::RunningSite> site_;
};

TEST_F(ServerTest, ASubmissionAnswersWithItsEntryAndRankAndTheTableListsIt) {
  Start();
  ASSERT_EQ(Get(ScoreQuery("001B213C4D5E", 3000, "AMD Athlon(tm) 64"))->status, 200);
  const auto answer = Get(ScoreQuery("001B213C4D5E", 2395, "Intel Pentium III"));
  ASSERT_EQ(answer->status, 200);
  EXPECT_THAT(answer->body, HasSubstr("<dd>Intel Pentium III</dd>"));
  EXPECT_THAT(answer->body, HasSubstr("ranks <strong>2</strong> of 2 machines"));
  EXPECT_THAT(answer->body, HasSubstr("href=\"cpulist.php?q=Intel%20Pentium%20III\""));
  EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");

  const auto table = Get("/korvex/cpulist.php");
  ASSERT_EQ(table->status, 200);
  EXPECT_THAT(table->body, HasSubstr("<td class=\"num\">2</td><td class=\"name\"><a href=\"processor/" + ProcessorId("Intel Pentium III") + "\">Intel Pentium III</a></td><td class=\"num\">2395</td>"
                                     "<td>2.4 Ghz</td><td>GenuineIntel Corporation</td><td>x86 Family 6 Model 7 Stepping 3</td>"));
  EXPECT_THAT(table->body, HasSubstr("<svg class=\"chart\""));
  EXPECT_THAT(table->body, Not(HasSubstr("Thank you")));
  EXPECT_THAT(Get("/korvex/cpulist.php?v=ex")->body, HasSubstr("Thank you"));

  // The machine identifier appears nowhere: not in a page, not in the database files.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string bytes = FileBytes(entry.path());
    EXPECT_EQ(bytes.find("001B213C4D5E"), std::string::npos) << entry.path();
  }
  EXPECT_THAT(table->body + answer->body, Not(HasSubstr("001B213C4D5E")));
}

TEST_F(ServerTest, AWrongSubmissionGetsA400NamingItsKeyAndNothingIsStored) {
  Start();
  const std::string good = ScoreQuery("001B213C4D5E", 2395, "Intel Pentium III");
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/korvex/addscore.php", "macaddress"},
      {good + "&speed=1", "speed"},
      {good + "&admin=1", "admin"},
      {ScoreQuery("001B213C4D5E", 0, "x"), "speed"},
      {ScoreQuery("not-hex", 10, "x"), "macaddress"},
      {ScoreQuery("", 10, std::string(200, 'x')), "cpudesc"},
      {ScoreQuery("", 10, "tab\there"), "cpudesc"},
      {ScoreQuery("", 10, "x", "v", "2.4 Ghz", "Family 6"), "family"},
  };
  for (const auto& [target, key] : cases) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 400) << target;
    EXPECT_THAT(res->body, HasSubstr("The key <code>" + key + "</code>")) << target;
  }
  EXPECT_EQ(store_->SubmissionCount(), 0);
}

TEST_F(ServerTest, HostileNamesAreShownAsTextOnEveryPage) {
  Start();
  const std::string hostile = "<script>alert(1)</script>\"'&amp;";
  ASSERT_EQ(Get(ScoreQuery("", 1234, hostile, "<b>Vendor</b>"))->status, 200);
  for (const std::string& target : {std::string("/korvex/cpulist.php"), ScoreQuery("", 1234, hostile, "<b>Vendor</b>"),
                                   "/korvex/cpulist.php?q=" + UrlEncode(hostile) + "&vendor=" + UrlEncode("\"><b>")}) {
    const auto res = Get(target);
    ASSERT_TRUE(res);
    EXPECT_THAT(res->body, Not(HasSubstr("<script>alert"))) << target;
    EXPECT_THAT(res->body, Not(HasSubstr("<b>"))) << target;
    EXPECT_THAT(res->body, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;amp;")) << target;
  }
}

TEST_F(ServerTest, EveryAnswerCarriesTheSecurityHeadersAndCrawlersStayOffSubmissions) {
  Start();
  for (const char* target : {"/", "/korvex/cpulist.php", "/korvex/paypal.htm", "/meter", "/meter.js", "/site.css",
                             "/robots.txt", "/nowhere", "/korvex/addscore.php"}) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_THAT(res->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'self'")) << target;
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff") << target;
  }
  EXPECT_EQ(Get("/nowhere")->status, 404);
  EXPECT_THAT(Get("/robots.txt")->body, HasSubstr("Disallow: /korvex/addscore.php\n"));
}

TEST_F(ServerTest, OversizedOrUnexpectedRequestsAreRefused) {
  Start();
  auto client = site_->Client();
  EXPECT_EQ(client.Get(("/korvex/cpulist.php?q=" + std::string(5000, 'a')).c_str())->status, 414);
  EXPECT_EQ(client.Get(("/korvex/cpulist.php?q=" + std::string(9000, 'a')).c_str())->status, 414);
  httplib::Headers many;
  for (int i = 0; i < 100; ++i) many.emplace("X-Filler-" + std::to_string(i), "1");
  EXPECT_EQ(client.Get("/", many)->status, 431);
  // One field that alone passes the 16 KiB bound on all header bytes.
  httplib::Headers huge{{"X-Huge", std::string(17000, 'h')}};
  const auto res = client.Get("/", huge);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 431);
  EXPECT_EQ(client.Post(ScoreQuery("", 1, "x").c_str(), "", "text/plain")->status, 405);
  EXPECT_EQ(client.Head(ScoreQuery("", 1, "x").c_str())->status, 405);
  EXPECT_EQ(client.Head("/korvex/cpulist.php")->status, 200);
  EXPECT_EQ(store_->SubmissionCount(), 0);
}

TEST_F(ServerTest, AClientAddressBeyondItsAllowanceGets429) {
  SiteSettings settings;
  settings.submissions_per_minute = 3;
  Start(settings);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(ScoreQuery("", 100 + i, "x"))->status, 200);
  const auto refused = Get(ScoreQuery("", 200, "x"));
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
  EXPECT_EQ(store_->SubmissionCount(), 3);
}

// A store that fails as a broken database would, with a message that must
// stay in the log.
class FailingStore final : public Store {
 public:
  Stored Add(const NewScore&) override { throw StoreError("secret: relation submission is on fire"); }
  TablePage Table(const TableQuery&) override { throw StoreError("secret: relation best is on fire"); }
  std::vector<std::string> Vendors() override { return {}; }
  Spread SpeedSpread() override { return {}; }
  std::int64_t SubmissionCount() override { return 0; }
  int SchemaVersion() override { return kSchemaVersion; }
  void ForEachSubmission(const std::function<void(const NewScore&)>&) override {}
  std::int64_t Import(const std::function<bool(NewScore&)>&) override { return 0; }
  std::optional<ProcessorFacts> Processor(const std::string&) override { return std::nullopt; }
  TablePage ProcessorTable(const std::string&, int) override { return {}; }
  std::vector<std::pair<std::string, std::string>> FindProcessors(const std::string&, int) override { return {}; }
  std::optional<ResultFacts> Result(const std::string&) override { return std::nullopt; }
  void ForEachResult(const std::function<void(const std::string&, const ResultFacts&)>&) override {}
  std::optional<ResultFacts> ResultOfDeleteToken(const std::string&) override { return std::nullopt; }
  bool DeleteByToken(const std::string&) override { return false; }
};

TEST(ServerFailureTest, ADatabaseFailureReachesTheClientOnlyAsAPlain503) {
  FailingStore store;
  test::RunningSite site(store);
  for (const std::string& target : {std::string("/korvex/cpulist.php"), ScoreQuery("", 1, "x")}) {
    const auto res = site.Client().Get(target.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_FALSE(res->get_header_value("Retry-After").empty());
    EXPECT_THAT(res->body, HasSubstr("could not answer"));
    EXPECT_THAT(res->body, Not(HasSubstr("secret")));
    EXPECT_THAT(res->body, Not(HasSubstr("on fire")));
  }
}

TEST_F(ServerTest, TheHomePageOffersTheDownloadsFolderAndNothingOutsideIt) {
  const auto downloads = dir_.path() / "downloads";
  std::filesystem::create_directories(downloads);
  std::ofstream(downloads / "korvex-2.7.tar.gz") << "archive";
  std::ofstream(downloads / ".hidden") << "hidden";
  std::ofstream(dir_.path() / "secret.txt") << "secret";
  std::filesystem::create_symlink(dir_.path() / "secret.txt", downloads / "link.txt");
  SiteSettings settings;
  settings.downloads = downloads;
  Start(settings);
  EXPECT_THAT(Get("/")->body, HasSubstr("href=\"downloads/korvex-2.7.tar.gz\""));
  EXPECT_THAT(Get("/")->body, Not(HasSubstr("link.txt")));  // a link may lead out of the folder
  EXPECT_EQ(Get("/downloads/korvex-2.7.tar.gz")->body, "archive");
  for (const char* target : {"/downloads/.hidden", "/downloads/..%2Fsecret.txt", "/downloads/../secret.txt",
                             "/downloads/%2E%2E%2Fsecret.txt", "/downloads/scores.db", "/downloads/link.txt"}) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_NE(res->status, 200) << target;
    EXPECT_THAT(res->body, Not(HasSubstr("secret"))) << target;
  }
}

TEST_F(ServerTest, TheDonationPageAndMeterFollowTheirSettings) {
  SiteSettings settings;
  settings.donation_url = "https://donate.example/korvex?a=1&b=\"2\"";
  settings.donation_text = "Buy us <coffee>";
  Start(settings);
  const auto donation = Get("/korvex/paypal.htm")->body;
  EXPECT_THAT(donation, HasSubstr("href=\"https://donate.example/korvex?a=1&amp;b=&quot;2&quot;\""));
  EXPECT_THAT(donation, HasSubstr("Buy us &lt;coffee&gt;"));

  EXPECT_THAT(Get("/meter")->body, HasSubstr("<script src=\"meter.js\"></script>"));
  const auto payload = Get("/meter/payload?bytes=100000&n=1");
  EXPECT_EQ(payload->body.size(), 100000u);
  EXPECT_EQ(payload->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(Get("/meter/payload?bytes=99999999")->status, 400);
  EXPECT_EQ(Get("/meter/payload?bytes=-1")->status, 400);
}

TEST(DonationDefaultTest, WithoutAnAddressTheDonationPageTakesNothing) {
  test::TempDir dir;
  auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 1);
  test::RunningSite site(*store);
  const auto body = site.Client().Get("/korvex/paypal.htm")->body;
  EXPECT_THAT(body, HasSubstr("takes no payments"));
  EXPECT_THAT(body, Not(HasSubstr("href=\"http")));
}

TEST(MachineKeyTest, TheKeyFileIsMadeOncePrivateAndHashesStayStable) {
  test::TempDir dir;
  const auto file = dir.path() / "site.key";
  const std::string first = MachineKey::LoadOrCreate(file).Hash("001B213C4D5E");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(MachineKey::LoadOrCreate(file).Hash("001B213C4D5E"), first);
  EXPECT_NE(MachineKey::LoadOrCreate(dir.path() / "other.key").Hash("001B213C4D5E"), first);
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find("001B213C4D5E"), std::string::npos);
  EXPECT_THROW(MachineKey::FromHex("abc"), std::invalid_argument);
  EXPECT_THROW(MachineKey::FromHex(std::string(64, 'g')), std::invalid_argument);
  std::ofstream(dir.path() / "bad.key") << "not a key\n";
  EXPECT_THROW(MachineKey::LoadOrCreate(dir.path() / "bad.key"), std::runtime_error);
}

}  // namespace
}  // namespace korvex::site
