// The site over HTTP: what a submission answers and keeps, and what bad input
// and hostile clients get.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "site/core/html.h"
#include "site/core/public_id.h"
#include "site/core/store_error.h"
#include "site/store/open_store.h"
#include "site/web/request.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::ScoreQuery;

// Runs the site on a SQLite store in a temporary directory and checks what real HTTP requests get
// back and what the store keeps. A test calls Start first, with its settings if it has any, since
// store_ and site_ are null until then; after that it sends requests through Get or a client of
// its own and looks into store_ directly. The members are destroyed in reverse order: the site
// goes before the store it refers to, and the directory last. A few tests build their own store
// and site instead, and StatusLineOf bypasses the HTTP client where the exact bytes of a request
// matter.
class ServerTest : public ::testing::Test {
 protected:
  void Start(SiteSettings settings = {}) {
    // Set over whatever the test passed in, because tests read a page right after the submission
    // that should appear on it.
    settings.summary_lifetime = std::chrono::milliseconds(0);
    // The path is the same on each call, so a second Start within one test finds the scores of the
    // first.
    store_ = OpenStore("sqlite:" + (dir_.path() / "scores.db").string(), 4);
    site_ = std::make_unique<test::RunningSite>(*store_, settings);
  }

  // Makes a new client for each request. The result is empty when no answer arrived, and reading
  // through it is then undefined, hence the ASSERT_TRUE before use in many tests.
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
  // The same machine sends two processors and gets an entry for each; 3000 beats 2395, so the
  // second submission ranks 2 of 2.
  ASSERT_EQ(Get(ScoreQuery("001B213C4D5E", 3000, "AMD Athlon(tm) 64"))->status, 200);
  const auto answer = Get(ScoreQuery("001B213C4D5E", 2395, "Intel Pentium III"));
  ASSERT_EQ(answer->status, 200);
  EXPECT_THAT(answer->body, HasSubstr("<dd>Intel Pentium III</dd>"));
  EXPECT_THAT(answer->body, HasSubstr("ranks <strong>2</strong> of 2 machines"));
  EXPECT_THAT(answer->body, HasSubstr("href=\"cpulist.php?q=Intel%20Pentium%20III\""));
  EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");

  const auto table = Get("/korvex/cpulist.php");
  ASSERT_EQ(table->status, 200);
  // One run of cells pins the column order, the link by processor identifier and the titles
  // repeating each text. The clock, vendor and signature are ScoreQuery's defaults.
  EXPECT_THAT(table->body, HasSubstr("<td class=\"num\">2</td><td class=\"name\"><a href=\"processor/" + ProcessorId("Intel Pentium III") +
                                     "\" title=\"Intel Pentium III\">Intel Pentium III</a></td><td class=\"num\">2395</td>"
                                     "<td class=\"text\" title=\"2.4 Ghz\">2.4 Ghz</td><td class=\"text\" title=\"GenuineIntel "
                                     "Corporation\">GenuineIntel Corporation</td><td class=\"text\" title=\"x86 Family 6 Model 7 "
                                     "Stepping 3\">x86 Family 6 Model 7 Stepping 3</td>"));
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

// A known machine address is no lookup key: a probe sent with it is placed
// exactly as the same probe from a machine the site has never seen (the
// processor's figures, public on its page, count every machine's best).
TEST(SubmissionAnswerTest, AProbeWithAKnownAddressTellsNothingOfThatMachinesScores) {
  // Cuts the three placing sentences out of an answer. The median is left off because it moves
  // with the stored scores and may differ between the two runs. find gives npos, the largest
  // value, for a text that is absent, so min picks whichever end is there.
  const auto places = [](const std::string& body) {
    std::string kept;
    for (const char* mark : {"<p class=\"rank\">", "<p class=\"percentile\">", "<p class=\"among\">"}) {
      const auto at = body.find(mark);
      const auto end = std::min(body.find("</p>", at), body.find("; their median", at));
      kept += at == std::string::npos ? std::string("(none)") : body.substr(at, end - at);
    }
    return kept;
  };
  // Each run has a new store holding machine B at 2000. With `known`, machine A has already stored
  // 3650 and then probes with 1; otherwise the unseen machine C does. Were A placed by its best,
  // it would come first of 2 instead of second.
  const auto probe = [&](bool known) {
    test::TempDir dir;
    auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 2);
    test::RunningSite site(*store);
    EXPECT_EQ(site.Client().Get(ScoreQuery("00000000000B", 2000, "Athlon").c_str())->status, 200);
    if (known) {
      EXPECT_EQ(site.Client().Get(ScoreQuery("00000000000A", 3650, "Athlon").c_str())->status, 200);
    }
    const auto answer = site.Client().Get(ScoreQuery(known ? "00000000000A" : "00000000000C", 1, "Athlon").c_str());
    EXPECT_EQ(answer->status, 200);
    // The answer's links carry random hexadecimal identifiers, which may hold
    // the digits by chance: they are left out of the search.
    const std::string without_ids = std::regex_replace(answer->body, std::regex("[0-9a-f]{16,}"), "(id)");
    EXPECT_THAT(without_ids, Not(HasSubstr("3650")));
    return places(answer->body);
  };
  const std::string fresh = probe(false);
  // The literal checks come first: without them, two answers that both lacked the sentences would
  // compare equal as "(none)".
  EXPECT_THAT(fresh, HasSubstr("ranks <strong>2</strong> of 2 machines"));
  EXPECT_THAT(fresh, HasSubstr("<strong>2nd</strong> of 2 machines"));
  EXPECT_EQ(probe(true), fresh);
}

TEST_F(ServerTest, AWrongSubmissionGetsA400NamingItsKeyAndNothingIsStored) {
  Start();
  const std::string good = ScoreQuery("001B213C4D5E", 2395, "Intel Pentium III");
  // Each target is paired with the key its refusal must name. The cases cover a missing key, one
  // given twice, an unknown one, and values outside the rules, including names of invisible or
  // direction-changing characters only or in part.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/korvex/addscore.php", "macaddress"},
      {good + "&speed=1", "speed"},
      {good + "&admin=1", "admin"},
      {ScoreQuery("001B213C4D5E", 0, "x"), "speed"},
      {ScoreQuery("not-hex", 10, "x"), "macaddress"},
      {ScoreQuery("", 10, std::string(200, 'x')), "cpudesc"},
      {ScoreQuery("", 10, "tab\there"), "cpudesc"},
      {ScoreQuery("", 10, "x", "v", "2.4 Ghz", "Family 6"), "family"},
      {ScoreQuery("", 10, "\u200B\u200B"), "cpudesc"},
      {ScoreQuery("", 10, "x", "\u202EIntel"), "vendor"},
  };
  for (const auto& [target, key] : cases) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 400) << target;
    EXPECT_THAT(res->body, HasSubstr("The key <code>" + key + "</code>")) << target;
  }
  // Several of the targets extend a submission that is valid in itself, so a score stored before
  // the whole query was checked would show here.
  EXPECT_EQ(store_->SubmissionCount(), 0);
}

// Bad filter input is refused naming its key, never read as "no filter".
TEST_F(ServerTest, BadTableFilterInputGetsA400NamingItsKey) {
  Start();
  // This entry is the witness: its name must be absent from refusals and present in the answers to
  // accepted filters.
  ASSERT_EQ(Get(ScoreQuery("", 1000, "Athlon", "AuthenticAMD"))->status, 200);
  // A name that cannot be decoded has no key to report, so "%ZZ=1" is blamed on the query as a
  // whole.
  const std::vector<std::pair<std::string, std::string>> refused{
      {"q=a%00&vendor=GenuineIntel", "q"},
      {"q=Athlon%0A", "q"},
      {"vendor=AuthenticAMD%C2%85", "vendor"},
      {"vendor=%7F", "vendor"},
      {"q=%ZZ", "q"},
      {"q=100%", "q"},
      {"vendor=a%2", "vendor"},
      {"page=abc", "page"},
      {"page=0", "page"},
      {"page=-1", "page"},
      {"page=", "page"},
      {"page=1234567", "page"},
      {"page=1&page=2", "page"},
      {"q=a&q=b", "q"},
      {"%ZZ=1", "query"},
  };
  for (const auto& [query, key] : refused) {
    const auto res = Get("/korvex/cpulist.php?" + query);
    ASSERT_TRUE(res) << query;
    EXPECT_EQ(res->status, 400) << query;
    EXPECT_THAT(res->body, HasSubstr("The key <code>" + key + "</code>")) << query;
    EXPECT_THAT(res->body, Not(HasSubstr("Athlon"))) << query;
  }
  // An empty vendor or q means no filter, though an empty page is refused above. "01" is page 1, q
  // ignores case, and a key the page does not use is ignored even with a broken escape in its
  // value.
  for (const char* query : {"", "page=1&vendor=&q=", "q=athlon", "vendor=AuthenticAMD&page=01", "v=ex", "utm_source=x%ZZ"}) {
    const auto res = Get(std::string("/korvex/cpulist.php?") + query);
    ASSERT_TRUE(res) << query;
    EXPECT_EQ(res->status, 200) << query;
    EXPECT_THAT(res->body, HasSubstr(">Athlon</a></td>")) << query;
  }
}

TEST_F(ServerTest, HostileNamesAreShownAsTextOnEveryPage) {
  Start();
  // The text already holds "&amp;", which must appear as "&amp;amp;": escaping applies to what was
  // sent, without guessing that part of it is escaped already.
  const std::string hostile = "<script>alert(1)</script>\"'&amp;";
  ASSERT_EQ(Get(ScoreQuery("", 1234, hostile, "<b>Vendor</b>"))->status, 200);
  // The name reaches a page in three ways: as a table row, in the answer to a submission, and as
  // the filter repeated on the table page, where a quote could end an attribute.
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
  // The list mixes pages, scripts, styles and plain text with a 404 and a refused submission,
  // since error answers need the headers as well.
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

// The whole set, compared on every kind of answer: a header dropped or
// changed anywhere shows here.
TEST_F(ServerTest, EveryKindOfAnswerCarriesTheWholeSecurityHeaderSet) {
  Start();
  // Each address is paired with its expected Cache-Control, the one header of the four that
  // varies. The last target is too long and gets a 414.
  const std::vector<std::pair<std::string, std::string>> answers{
      {"/", "no-cache"},
      {"/korvex/cpulist.php", "no-cache"},
      {"/nowhere", "no-cache"},
      {"/site.css", "max-age=3600"},
      {"/meter/payload?bytes=16", "no-store"},
      {"/korvex/addscore.php", "no-store"},
      {"/korvex/cpulist.php?q=" + std::string(5000, 'a'), "no-cache"},
  };
  for (const auto& [target, cache_control] : answers) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    std::map<std::string, std::string> got;
    // An absent header reads as an empty string, so a dropped one shows as a difference in the
    // map.
    for (const char* name : {"Content-Security-Policy", "X-Content-Type-Options", "Referrer-Policy", "Cache-Control"})
      got[name] = res->get_header_value(name);
    const std::map<std::string, std::string> expected{
        {"Content-Security-Policy", "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", cache_control},
    };
    EXPECT_EQ(got, expected) << target.substr(0, 40) << " (" << res->status << ")";
  }
}

TEST_F(ServerTest, OversizedOrUnexpectedRequestsAreRefused) {
  Start();
  auto client = site_->Client();
  // 5000 and 9000 characters lie on either side of httplib's default limit of 8192 bytes for a
  // request target; both must give the same status.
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
  // Each address names the methods it answers: a submission only GET, since
  // a link checker's HEAD must not store a score.
  for (const auto& refused : {client.Post(ScoreQuery("", 1, "x").c_str(), "", "text/plain"),
                              client.Head(ScoreQuery("", 1, "x").c_str())}) {
    EXPECT_EQ(refused->status, 405);
    EXPECT_EQ(refused->get_header_value("Allow"), "GET");
  }
  EXPECT_EQ(client.Head("/korvex/cpulist.php")->status, 200);
  const auto put = client.Put("/robots.txt", "", "text/plain");
  EXPECT_EQ(put->status, 405);
  EXPECT_EQ(put->get_header_value("Allow"), "GET, HEAD");
  // An escaped letter or "." would name the submission page past robots.txt.
  const std::string query = ScoreQuery("", 1, "x").substr(std::string("/korvex/addscore.php").size());
  for (const char* escaped : {"/korvex/addscore%2Ephp", "/korvex/%61ddscore.php"})
    EXPECT_EQ(client.Get((escaped + query).c_str())->status, 400) << escaped;
  EXPECT_EQ(client.Get("/downloads/a%20b")->status, 404);  // other escapes still decode
  // A key given twice is refused by the API as by the table.
  EXPECT_EQ(client.Get("/api/v1/scores?page=1&page=abc")->status, 400);
  EXPECT_EQ(client.Get("/korvex/cpulist.php?page=1&page=abc")->status, 400);
  // Covers every attempt above, among them the POST, the HEAD and the escaped paths: none may have
  // left a score.
  EXPECT_EQ(store_->SubmissionCount(), 0);
}

// An error page is as short for a path of thousands of slashes as for any
// other, and its links still lead to the site.
TEST_F(ServerTest, ErrorPagesStayShortWhateverThePath) {
  Start();
  const auto usual = Get("/nowhere");
  ASSERT_EQ(usual->status, 404);
  const auto nested = Get("/a/b/nowhere");
  // Links on a page climb one "../" for each folder in the path, here two.
  EXPECT_THAT(nested->body, HasSubstr("href=\"../../site.css\""));
  // Climbing in the same way from these paths would repeat "../" thousands of times in each link,
  // so the page must use links from the root instead.
  for (const std::string& target : {"/" + std::string(4000, '/'), "/" + std::string(3000, '/') + "x" + std::string(1000, '/'),
                                    "/" + std::string(5000, '/')}) {
    const auto res = Get(target);
    ASSERT_TRUE(res);
    EXPECT_GE(res->status, 400);
    // The margin of 64 bytes allows for a different error text, as the status may vary with the
    // length of the path.
    EXPECT_LT(res->body.size(), usual->body.size() + 64) << res->status;
    EXPECT_THAT(res->body, HasSubstr("href=\"/site.css\""));
  }
}

// The status line of the answer to `request`, sent byte for byte on a
// connection of its own.
std::string StatusLineOf(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // If the connection fails, the answer stays empty, and the caller's check for a status fails on
  // it.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    for (std::size_t sent = 0; sent < request.size();) {
      // The server may refuse and close before the whole body is sent. Without MSG_NOSIGNAL the
      // next send would raise SIGPIPE and end the test process. A send may also take only part of
      // the data, hence the offset.
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      // A failed send ends only the sending: the refusal may already be waiting to be read.
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    char buffer[4096];
    // recv runs before the search, so it is called once more after the line has arrived. The
    // request should therefore ask for "Connection: close", or that call can wait until the server
    // gives up the idle connection.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0 && answer.find("\r\n") == std::string::npos;)
      answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

// The documented limits hold exactly: 64 header fields and a 16 KiB body
// pass, one more of either is refused.
TEST_F(ServerTest, TheDocumentedHeaderAndBodyLimitsHoldAtTheLimitAndOnePast) {
  Start();
  // Builds a request with exactly `fields` header fields. Host and Connection make two and
  // Content-Length a third when there is a body; fillers make up the rest, so 64 without a body
  // means X-Filler-2 to X-Filler-63. `fields` must be at least 2, or 3 with a body.
  auto request = [](std::size_t fields, std::size_t body) {
    std::string text = "GET /robots.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    std::size_t written = 2;
    if (body > 0) text += "Content-Length: " + std::to_string(body) + "\r\n", ++written;
    while (written < fields) text += "X-Filler-" + std::to_string(written++) + ": 1\r\n";
    return text + "\r\n" + std::string(body, 'b');
  };
  EXPECT_THAT(StatusLineOf(site_->port(), request(kMaxHeaderCount, 0)), HasSubstr(" 200 "));
  EXPECT_THAT(StatusLineOf(site_->port(), request(kMaxHeaderCount + 1, 0)), HasSubstr(" 431 "));
  EXPECT_THAT(StatusLineOf(site_->port(), request(3, 16 * 1024)), HasSubstr(" 200 "));
  EXPECT_THAT(StatusLineOf(site_->port(), request(3, 16 * 1024 + 1)), HasSubstr(" 413 "));
}

TEST_F(ServerTest, AClientAddressBeyondItsAllowanceGets429) {
  SiteSettings settings;
  settings.submissions_per_minute = 3;
  Start(settings);
  // Three a minute give one back after 20 seconds, so the refusal below depends on these requests
  // being done well within that time.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(ScoreQuery("", 100 + i, "x"))->status, 200);
  const auto refused = Get(ScoreQuery("", 200, "x"));
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
  EXPECT_THAT(refused->body, HasSubstr("this score was not stored"));
  EXPECT_THAT(refused->body, HasSubstr("href=\"../korvex/cpulist.php\""));
  // The refused score must be missing from the store, as its page says.
  EXPECT_EQ(store_->SubmissionCount(), 3);
}

// The pages a visitor stumbles on say what happened and lead on.
TEST_F(ServerTest, StrayAddressesAndTheFirstVisitAreAnsweredUsefully) {
  Start();
  const auto icon = Get("/favicon.ico");
  EXPECT_EQ(icon->status, 200);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/x-icon");
  // The length is given because the literal begins with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ(icon->body.substr(0, 4), std::string("\0\0\1\0", 4));
  for (const char* wrong : {"/korvex/result/xyz", "/korvex/processor/12"}) {
    const auto res = Get(wrong);
    EXPECT_EQ(res->status, 400) << wrong;
    EXPECT_THAT(res->body, HasSubstr("lower-case hexadecimal digits")) << wrong;
  }
  // The private link is printed as the whole address the client reached.
  const auto answer = site_->Client().Get(ScoreQuery("", 1000, "x").c_str(), {{"Host", "scores.example:8080"}});
  EXPECT_THAT(answer->body, HasSubstr(">http://scores.example:8080/korvex/delete/"));
  // A Host that cannot be part of an address is not printed; the link falls back to its relative
  // form.
  const auto odd = site_->Client().Get(ScoreQuery("", 1000, "x").c_str(), {{"Host", "a\"b"}});
  EXPECT_THAT(odd->body, HasSubstr(">delete/"));
}

// Behind a trusted proxy each client named in X-Forwarded-For has its own
// allowance; from any other peer the header changes nothing.
TEST_F(ServerTest, TheAllowanceFollowsTheForwardedClientOnlyFromATrustedProxy) {
  SiteSettings settings;
  settings.submissions_per_minute = 2;
  settings.trusted_proxies = {"127.0.0.1/32"};
  Start(settings);
  auto submit = [&](const std::string& forwarded_for, int speed) {
    return site_->Client().Get(ScoreQuery("", speed, "x").c_str(), {{"X-Forwarded-For", forwarded_for}})->status;
  };
  EXPECT_EQ(submit("198.51.100.1", 1), 200);
  EXPECT_EQ(submit("6.6.6.6, 198.51.100.1", 2), 200);  // a forged entry left of the proxy's changes nothing
  EXPECT_EQ(submit("7.7.7.7, 198.51.100.1", 3), 429);
  EXPECT_EQ(submit("198.51.100.2", 4), 200);

  settings.trusted_proxies.clear();
  // Start replaces the store before the site, and the running site refers to the old store, so it
  // must be gone first.
  site_.reset();
  Start(settings);
  EXPECT_EQ(submit("198.51.100.3", 5), 200);
  EXPECT_EQ(submit("198.51.100.4", 6), 200);
  // All three count against the loopback peer itself, so the third is refused although each names
  // another client.
  EXPECT_EQ(submit("198.51.100.5", 7), 429) << "an untrusted peer's X-Forwarded-For must be ignored";
}

// A store that fails as a broken database would, with a message that must
// stay in the log.
class FailingStore final : public test::EmptyStore {
 public:
  // Keep is what a submission reaches and Table what the table page reaches, so each address in
  // the test below meets one of the failures.
  Stored Keep(const SubmissionRecord&) override { throw StoreError("secret: relation submission is on fire"); }
  TablePage Table(const TableQuery&) override { throw StoreError("secret: relation best is on fire"); }
};

TEST(ServerFailureTest, ADatabaseFailureReachesTheClientOnlyAsAPlain503) {
  FailingStore store;
  test::RunningSite site(store);
  for (const std::string& target : {std::string("/korvex/cpulist.php"), ScoreQuery("", 1, "x")}) {
    const auto res = site.Client().Get(target.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    // Only the header's presence is checked, not the time it names.
    EXPECT_FALSE(res->get_header_value("Retry-After").empty());
    EXPECT_THAT(res->body, HasSubstr("could not answer"));
    EXPECT_THAT(res->body, Not(HasSubstr("secret")));
    EXPECT_THAT(res->body, Not(HasSubstr("on fire")));
  }
}

TEST_F(ServerTest, IPv6ClientsInOne64ShareOneAllowance) {
  SiteSettings settings;
  settings.submissions_per_minute = 2;
  settings.trusted_proxies = {"127.0.0.1/32"};
  Start(settings);
  auto submit = [&](const std::string& client, int speed) {
    return site_->Client().Get(ScoreQuery("", speed, "x").c_str(), {{"X-Forwarded-For", client}})->status;
  };
  // The first three share the leading 64 bits, 2001:db8:0:1, and so one allowance of two; the last
  // differs in the fourth group. Counting by full address would let the third in.
  EXPECT_EQ(submit("2001:db8:0:1::1", 1), 200);
  EXPECT_EQ(submit("2001:db8:0:1::2", 2), 200);
  EXPECT_EQ(submit("2001:db8:0:1:abcd::3", 3), 429);
  EXPECT_EQ(submit("2001:db8:0:2::1", 4), 200);
}

TEST_F(ServerTest, TheHomePageOffersTheDownloadsFolderAndNothingOutsideIt) {
  const auto downloads = dir_.path() / "downloads";
  std::filesystem::create_directories(downloads);
  std::ofstream(downloads / "korvex-2.7.tar.gz") << "archive";
  std::ofstream(downloads / ".hidden") << "hidden";
  // This file and scores.db lie one level above the downloads folder, where the paths tried below
  // would lead.
  std::ofstream(dir_.path() / "secret.txt") << "secret";
  std::filesystem::create_symlink(dir_.path() / "secret.txt", downloads / "link.txt");
  SiteSettings settings;
  settings.downloads = downloads;
  Start(settings);
  EXPECT_THAT(Get("/")->body, HasSubstr("href=\"downloads/korvex-2.7.tar.gz\""));
  EXPECT_THAT(Get("/")->body, Not(HasSubstr("link.txt")));  // a link may lead out of the folder
  EXPECT_EQ(Get("/downloads/korvex-2.7.tar.gz")->body, "archive");
  // The parent folder is tried plainly, with an escaped slash and with escaped dots, since
  // decoding may come before or after the path is split.
  for (const char* target : {"/downloads/.hidden", "/downloads/..%2Fsecret.txt", "/downloads/../secret.txt",
                             "/downloads/%2E%2E%2Fsecret.txt", "/downloads/scores.db", "/downloads/link.txt"}) {
    const auto res = Get(target);
    ASSERT_TRUE(res) << target;
    // Any refusal will do here; what matters is that the content does not come back.
    EXPECT_NE(res->status, 200) << target;
    EXPECT_THAT(res->body, Not(HasSubstr("secret"))) << target;
  }
}

// Only regular files are offered: a link is never followed, wherever it
// points, and a FIFO or a folder is not served either (nor does it hang).
TEST_F(ServerTest, LinksFifosAndFoldersInTheDownloadsFolderAreNeitherListedNorServed) {
  const auto downloads = dir_.path() / "downloads";
  std::filesystem::create_directories(downloads / "folder");
  std::ofstream(downloads / "korvex-2.7.tar.gz") << "archive";
  std::ofstream(dir_.path() / "secret.txt") << "secret";
  std::filesystem::create_symlink(dir_.path() / "secret.txt", downloads / "link.txt");
  std::filesystem::create_symlink("/etc/passwd", downloads / "passwd");
  // This link points to a file that is itself offered, so refusing it shows that links are judged
  // as links, not by their target.
  std::filesystem::create_symlink("korvex-2.7.tar.gz", downloads / "inside-link.tar.gz");
  // Opening a FIFO for reading blocks until a writer appears, so the server has to check the kind
  // of file without a plain open, or the request would hang.
  ASSERT_EQ(mkfifo((downloads / "pipe").c_str(), 0600), 0);
  SiteSettings settings;
  settings.downloads = downloads;
  Start(settings);
  const std::string home = Get("/")->body;
  EXPECT_THAT(home, HasSubstr("href=\"downloads/korvex-2.7.tar.gz\""));
  EXPECT_EQ(Get("/downloads/korvex-2.7.tar.gz")->body, "archive");
  for (const char* name : {"link.txt", "passwd", "inside-link.tar.gz", "pipe", "folder"}) {
    // The search covers the whole home page, so wording there that contained "pipe" or "folder"
    // would fail this too.
    EXPECT_THAT(home, Not(HasSubstr(name)));
    const auto res = Get(std::string("/downloads/") + name);
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(res->status, 404) << name;
    EXPECT_THAT(res->body, Not(HasSubstr("secret"))) << name;
    // The passwd link points to /etc/passwd, whose entry for root begins this way.
    EXPECT_THAT(res->body, Not(HasSubstr("root:"))) << name;
  }
}

TEST_F(ServerTest, TheDonationPageAndMeterFollowTheirSettings) {
  SiteSettings settings;
  // The quotes and ampersand would break out of or alter the href if the setting were written into
  // the page as it stands.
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
  // A size beyond the limit is refused, not cut down to it, and a negative one is not read as a
  // huge unsigned number.
  EXPECT_EQ(Get("/meter/payload?bytes=99999999")->status, 400);
  EXPECT_EQ(Get("/meter/payload?bytes=-1")->status, 400);
}

TEST(DonationDefaultTest, WithoutAnAddressTheDonationPageTakesNothing) {
  test::TempDir dir;
  auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 1);
  test::RunningSite site(*store);
  const auto body = site.Client().Get("/korvex/paypal.htm")->body;
  EXPECT_THAT(body, HasSubstr("takes no payments"));
  // Neither an http nor an https link may appear when no address is set.
  EXPECT_THAT(body, Not(HasSubstr("href=\"http")));
}

TEST(MachineKeyTest, TheKeyFileIsMadeOncePrivateAndHashesStayStable) {
  test::TempDir dir;
  const auto file = dir.path() / "site.key";
  // This first call creates the file; the same call further down reads it back and must give the
  // same hash.
  const std::string first = MachineKey::LoadOrCreate(file).Hash("001B213C4D5E");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type; only the owner may read or write
  // the key.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(MachineKey::LoadOrCreate(file).Hash("001B213C4D5E"), first);
  // Another key gives another hash for the same machine, so the hash depends on the key and not on
  // the identifier alone.
  EXPECT_NE(MachineKey::LoadOrCreate(dir.path() / "other.key").Hash("001B213C4D5E"), first);
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find("001B213C4D5E"), std::string::npos);
  EXPECT_THROW(MachineKey::FromHex("abc"), std::invalid_argument);
  // The length is right here and the digits are not, while "abc" above is too short.
  EXPECT_THROW(MachineKey::FromHex(std::string(64, 'g')), std::invalid_argument);
  std::ofstream(dir.path() / "bad.key") << "not a key\n";
  // An unusable key file is an error. A new key put in its place would give each machine a new
  // hash, and its earlier scores would no longer match it.
  EXPECT_THROW(MachineKey::LoadOrCreate(dir.path() / "bad.key"), std::runtime_error);
}

}  // namespace
}  // namespace korvex::site
