// The site under clients that do not play fair: floods, tricklers, idle
// crowds, unread payloads, a stalled database and a stop in the middle of it
// all. Each hostile client is a raw socket, so it can send what no HTTP
// library would; a well-behaved visitor is served alongside.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "site/core/store_error.h"
#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A TCP connection to the site from a chosen loopback address (all of
// 127.0.0.0/8 reaches the site, so tests can be several clients).
class RawClient {
 public:
  explicit RawClient(int port, const char* from = "127.0.0.1") : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in site{};
    site.sin_family = AF_INET;
    site.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &site.sin_addr);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&site), sizeof site) != 0)
      throw std::runtime_error("cannot connect to the test site");
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // False once the site has closed the connection.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // What arrives until the site closes the connection; `closed` tells
  // whether it did so within `limit`.
  std::string ReadUntilClosed(milliseconds limit, bool* closed = nullptr) {
    std::string got;
    const auto deadline = Clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed != nullptr) *closed = true;
        return got;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
    if (closed != nullptr) *closed = false;
    return got;
  }

  bool ClosedWithin(milliseconds limit) {
    bool closed = false;
    ReadUntilClosed(limit, &closed);
    return closed;
  }

 private:
  int fd_;
};

std::string Request(const std::string& target, const std::string& more_fields = "", const std::string& body = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + more_fields +
         (body.empty() ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n") + "\r\n" + body;
}

// The status of a whole exchange on a fresh connection (0 when none came).
int StatusOf(int port, const std::string& request) {
  RawClient client(port);
  client.Send(request);
  const std::string answer = client.ReadUntilClosed(seconds(10));
  return answer.size() > 12 && answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : 0;
}

std::string Fields(int count) {
  std::string fields;
  for (int i = 0; i < count; ++i) fields += "X-Field-" + std::to_string(i) + ": 1\r\n";
  return fields;
}

class HostileClientTest : public ::testing::Test {
 protected:
  void Start(SiteSettings settings = {}) {
    store_ = OpenStore("sqlite:" + database_.string(), 4);
    site_ = std::make_unique<test::RunningSite>(*store_, settings);
  }
  int port() const { return site_->port(); }
  // A normal visitor's view of the table.
  int TableStatus() {
    const auto res = site_->Client().Get("/korvex/cpulist.php");
    return res ? res->status : 0;
  }

  test::TempDir dir_;
  std::filesystem::path database_ = dir_.path() / "scores.db";
  std::unique_ptr<Store> store_;
  std::unique_ptr<test::RunningSite> site_;
};

TEST_F(HostileClientTest, EachBoundHoldsAtItsLimitAndRefusesOnePast) {
  Start();
  // Host and Connection count among the fields.
  const std::string line_pad = "/robots.txt?";
  const auto line_of = [&](std::size_t length) {  // a request line of exactly `length` bytes
    const std::size_t fixed = std::string("GET  HTTP/1.1").size() + line_pad.size();
    return line_pad + std::string(length - fixed, 'a');
  };
  const auto header_of = [](std::size_t length) {  // a request whose header is exactly `length` bytes
    const std::size_t fixed = Request("/", "X-Big: \r\n").size();
    return Request("/", "X-Big: " + std::string(length - fixed, 'h') + "\r\n");
  };
  const struct {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"64 fields", Request("/", Fields(62)), 200},
      {"65 fields", Request("/", Fields(63)), 431},
      {"16 KiB body", Request("/", "", std::string(16 * 1024, 'b')), 200},
      {"16 KiB and one byte of body", Request("/", "", std::string(16 * 1024 + 1, 'b')), 413},
      {"4 KiB request line", Request(line_of(4096)), 200},
      {"4 KiB and one byte of request line", Request(line_of(4097)), 414},
      {"16 KiB of header", header_of(16 * 1024), 200},
      {"16 KiB and one byte of header", header_of(16 * 1024 + 1), 431},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusOf(port(), c.request), c.status) << c.what;
}

TEST_F(HostileClientTest, AHeaderFloodIsCutOffAtItsBoundWhileOthersAreServed) {
  Start();
  RawClient flood(port());
  std::atomic<std::size_t> sent{0};
  std::thread flooder([&] {
    if (!flood.Send("GET / HTTP/1.1\r\nHost: x\r\n")) return;
    const std::string line = "X-Flood: " + std::string(4000, 'f') + "\r\n";
    while (sent < (std::size_t{256} << 20) && flood.Send(line)) sent += line.size();
  });
  EXPECT_EQ(TableStatus(), 200);
  const std::string answer = flood.ReadUntilClosed(seconds(10));
  flooder.join();
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 431"));
  // What the kernel buffers on both ends, not the 256 MB the flood had ready.
  EXPECT_LT(sent, std::size_t{64} << 20);
  EXPECT_EQ(TableStatus(), 200);
}

// A chunked body's chunk lines count against the body bound and its trailer
// against the header bound, so neither grows past them unanswered.
TEST_F(HostileClientTest, ChunkExtensionsAndTrailersAreBoundedAndOnlyChunkedIsAccepted) {
  Start();
  const auto chunked = [](const std::string& fields, const std::string& body) {
    return "GET /robots.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + fields + "\r\n" + body;
  };
  const std::string te = "Transfer-Encoding: chunked\r\n";
  const struct {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"a small chunked body with a trailer", chunked(te, "2;x=y\r\nab\r\n0\r\nX-T: 1\r\n\r\n"), 200},
      {"a chunk extension past the body bound", chunked(te, "2;x=" + std::string(16 * 1024, 'a')), 413},
      {"chunk lines past the body bound", chunked(te, "2;x=" + std::string(8 * 1024, 'a') + "\r\nab\r\n2;y=" +
                                                         std::string(8 * 1024, 'a') + "\r\nab\r\n"), 413},
      {"a trailer past the header bound", chunked(te, "0\r\nX-T: " + std::string(16 * 1024, 't')), 431},
      {"gzip", chunked("Transfer-Encoding: gzip\r\n", ""), 400},
      {"identity", chunked("Transfer-Encoding: identity\r\n", ""), 400},
      {"chunked, identity", chunked("Transfer-Encoding: chunked, identity\r\n", "0\r\n\r\n"), 400},
      {"chunked twice", chunked(te + te, "0\r\n\r\n"), 400},
      {"gzip, chunked", chunked("Transfer-Encoding: gzip, chunked\r\n", "0\r\n\r\n"), 501},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusOf(port(), c.request), c.status) << c.what;
}

TEST_F(HostileClientTest, AChunkExtensionFloodIsCutOffAtItsBound) {
  Start();
  RawClient flood(port());
  std::atomic<std::size_t> sent{0};
  std::thread flooder([&] {
    if (!flood.Send("GET /robots.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2;x=")) return;
    const std::string piece(4000, 'e');
    while (sent < (std::size_t{256} << 20) && flood.Send(piece)) sent += piece.size();
  });
  const std::string answer = flood.ReadUntilClosed(seconds(10));
  flooder.join();
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 413"));
  EXPECT_LT(sent, std::size_t{64} << 20);
  EXPECT_EQ(TableStatus(), 200);
}

// RFC 9112, 3.2: one Host in HTTP/1.1, at most one before it.
TEST_F(HostileClientTest, HostIsRequiredOnceInHttp11) {
  Start();
  const auto request = [](const char* version, const std::string& hosts) {
    return std::string("GET /robots.txt ") + version + "\r\n" + hosts + "Connection: close\r\n\r\n";
  };
  EXPECT_EQ(StatusOf(port(), request("HTTP/1.1", "Host: a\r\n")), 200);
  EXPECT_EQ(StatusOf(port(), request("HTTP/1.1", "")), 400);
  EXPECT_EQ(StatusOf(port(), request("HTTP/1.1", "Host: a\r\nHost: b\r\n")), 400);
  EXPECT_EQ(StatusOf(port(), request("HTTP/1.0", "")), 200);
  EXPECT_EQ(StatusOf(port(), request("HTTP/1.0", "Host: a\r\nHost: b\r\n")), 400);
}

TEST_F(HostileClientTest, IdleAndTricklingConnectionsAreClosedAtTheirDeadlines) {
  Start();
  RawClient idle(port());
  RawClient trickler(port());
  const auto opened = Clock::now();
  std::atomic<bool> cut_off{false};
  std::thread trickle([&] {
    if (!trickler.Send("GET / HTTP/1.1\r\nHost: x\r\n")) return;
    for (int i = 0; i < 30 && !cut_off; ++i) {
      std::this_thread::sleep_for(milliseconds(500));
      if (!trickler.Send("X-Slow: 1\r\n")) break;
    }
  });
  double idle_closed = 0;
  std::thread idle_watch([&] {
    if (idle.ClosedWithin(seconds(15))) idle_closed = std::chrono::duration<double>(Clock::now() - opened).count();
  });
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(TableStatus(), 200);  // served while both are held
  const bool trickler_closed = trickler.ClosedWithin(seconds(15));
  const double trickler_seconds = std::chrono::duration<double>(Clock::now() - opened).count();
  cut_off = true;
  trickle.join();
  idle_watch.join();
  EXPECT_TRUE(trickler_closed);
  EXPECT_GE(trickler_seconds, 9.5);   // the whole header gets 10 s from its first byte
  EXPECT_LT(trickler_seconds, 13.0);
  EXPECT_GE(idle_closed, 4.5);         // a connection without a request gets 5 s
  EXPECT_LT(idle_closed, 8.0);
}

TEST_F(HostileClientTest, ManyIdleConnectionsCostAVisitorNothingAndEachAddressHoldsAtMost64) {
  Start();
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (const char* from : {"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14"})
    for (int i = 0; i < 50; ++i) crowd.push_back(std::make_unique<RawClient>(port(), from));
  EXPECT_EQ(TableStatus(), 200);

  std::vector<std::unique_ptr<RawClient>> one_address;
  for (int i = 0; i < 64; ++i) one_address.push_back(std::make_unique<RawClient>(port(), "127.0.0.20"));
  RawClient too_many(port(), "127.0.0.20");
  EXPECT_TRUE(too_many.ClosedWithin(seconds(2))) << "the 65th connection of one address stays open";
  EXPECT_FALSE(one_address.back()->ClosedWithin(milliseconds(200))) << "the 64th was closed";
  EXPECT_EQ(TableStatus(), 200);
}

// Behind a reverse proxy every visitor's connection comes from the proxy's
// address, so a trusted proxy is held only to the cap on all connections.
TEST_F(HostileClientTest, ATrustedProxyMayHoldMoreConnectionsThanOneAddress) {
  SiteSettings settings;
  settings.trusted_proxies = {"127.0.0.30"};
  Start(settings);
  std::vector<std::unique_ptr<RawClient>> proxied;
  for (int i = 0; i < 80; ++i) proxied.push_back(std::make_unique<RawClient>(port(), "127.0.0.30"));
  EXPECT_FALSE(proxied.back()->ClosedWithin(milliseconds(500))) << "the proxy's 80th connection was closed";
  EXPECT_EQ(TableStatus(), 200);
}

TEST_F(HostileClientTest, AnAddressSendsAtMostFourMeterPayloadsAtOnce) {
  Start();
  const std::string payload = Request("/meter/payload?bytes=16777216");
  std::vector<std::unique_ptr<RawClient>> unread;
  for (int i = 0; i < 4; ++i) {
    unread.push_back(std::make_unique<RawClient>(port()));
    unread.back()->Send(payload);
  }
  std::this_thread::sleep_for(milliseconds(300));  // all four are being sent
  RawClient fifth(port());
  fifth.Send(payload);
  const std::string refused = fifth.ReadUntilClosed(seconds(5));
  EXPECT_THAT(refused, StartsWith("HTTP/1.1 429"));
  EXPECT_THAT(refused, HasSubstr("Retry-After: "));
  // Another address measures meanwhile; and the slots come back once the readers go.
  RawClient other(port(), "127.0.0.30");
  other.Send(Request("/meter/payload?bytes=1000"));
  EXPECT_THAT(other.ReadUntilClosed(seconds(5)), StartsWith("HTTP/1.1 200"));
  unread.clear();
  int status = 0;
  for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
    std::this_thread::sleep_for(milliseconds(100));
    status = StatusOf(port(), Request("/meter/payload?bytes=1000"));
  }
  EXPECT_EQ(status, 200);
}

// Another process holds SQLite's write lock: views go on, a submission gets
// its 503 within the answer limit and does not cost the client its allowance.
TEST_F(HostileClientTest, AStalledDatabaseWriterGetsSubmissionsA503InTimeAndViewsGoOn) {
  SiteSettings settings;
  settings.submissions_per_minute = 1;
  Start(settings);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(database_.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const auto asked = Clock::now();
  const auto stalled = site_->Client().Get(test::ScoreQuery("", 1000, "during the stall").c_str());
  const double waited = std::chrono::duration<double>(Clock::now() - asked).count();
  const int view = TableStatus();
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);

  ASSERT_TRUE(stalled);
  EXPECT_EQ(stalled->status, 503);
  EXPECT_FALSE(stalled->get_header_value("Retry-After").empty());
  EXPECT_LT(waited, 3.5);  // the 2 s answer limit, with room for a loaded machine
  EXPECT_EQ(view, 200);
  const auto after = site_->Client().Get(test::ScoreQuery("", 1001, "after the stall").c_str());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200) << "the failed submission used up the allowance";
}

// A store that takes no scores now (read-only, or its file went away).
class ClosedStore final : public test::EmptyStore {
 public:
  std::atomic<int> refusals{2};
  Stored Keep(const SubmissionRecord&) override {
    if (refusals-- > 0) throw StoreUnavailable("the database file was replaced");
    return Stored{1, 1, 1, 1};
  }
};

TEST(StoreUnavailableTest, ASubmissionGetsA503SayingScoresAreNotTakenAndKeepsItsAllowance) {
  ClosedStore store;
  SiteSettings settings;
  settings.submissions_per_minute = 1;
  test::RunningSite site(store, settings);
  for (int i = 0; i < 2; ++i) {
    const auto res = site.Client().Get(test::ScoreQuery("", 1000 + i, "x").c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_FALSE(res->get_header_value("Retry-After").empty());
    EXPECT_THAT(res->body, HasSubstr("not taking scores now"));
    EXPECT_THAT(res->body, ::testing::Not(HasSubstr("replaced")));
  }
  EXPECT_EQ(site.Client().Get("/korvex/cpulist.php")->status, 200);
  EXPECT_EQ(site.Client().Get(test::ScoreQuery("", 1002, "x").c_str())->status, 200);
}

// A store whose table takes a while, as a busy database's would.
class SlowTableStore final : public test::EmptyStore {
 public:
  TablePage Table(const TableQuery&) override {
    std::this_thread::sleep_for(milliseconds(800));
    return {};
  }
};

TEST(StopTest, AnAnswerInProgressIsFinishedWhenTheSiteStops) {
  SlowTableStore store;
  auto site = std::make_unique<test::RunningSite>(store);
  const int port = site->port();
  auto client = site->Client();
  int status = 0;
  std::thread visitor([&] {
    const auto res = client.Get("/korvex/cpulist.php");
    status = res ? res->status : -1;
  });
  std::this_thread::sleep_for(milliseconds(300));  // the view is on a store worker now
  site.reset();                                    // stops, and waits for the server to end
  visitor.join();
  EXPECT_EQ(status, 200);
  httplib::Client late("127.0.0.1", port);
  EXPECT_FALSE(late.Get("/robots.txt")) << "the stopped site still accepts";
}

// SIGTERM with tricklers and idle connections held: the process exits 0
// within its 5 s, and a visitor's answer in progress is not cut.
TEST(StopTest, SigtermWithTricklingClientsHeldExitsCleanlyInTime) {
  test::TempDir dir;
  test::SiteProcess site({"--database", "sqlite:" + (dir.path() / "s.db").string(), "--key-file",
                          (dir.path() / "site.key").string()});
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 40; ++i) {
    held.push_back(std::make_unique<RawClient>(site.port(), i % 2 == 0 ? "127.0.0.41" : "127.0.0.42"));
    if (i % 2 == 0) held.back()->Send("GET / HTTP/1.1\r\nHost: x\r\nX-Slow: 1\r\n");  // never finished
  }
  httplib::Client visitor("127.0.0.1", site.port());
  ASSERT_EQ(visitor.Get("/korvex/cpulist.php")->status, 200);
  const auto asked = Clock::now();
  const auto status = site.Terminate(seconds(8));
  const double took = std::chrono::duration<double>(Clock::now() - asked).count();
  ASSERT_TRUE(status.has_value()) << "still running 8 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_LT(took, 5.5);
  for (auto& c : held) EXPECT_TRUE(c->ClosedWithin(milliseconds(500)));
}

}  // namespace
}  // namespace korvex::site
