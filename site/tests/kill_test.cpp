// A submission answered with success is never lost: korvex-site killed with
// SIGKILL in the middle of a burst of submissions, then started again on the
// same database, lists every one it had answered.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "site_test_support.h"

namespace korvex::site {
namespace {

// Four client threads submit scores to a site running as its own process, and record each name
// under a mutex once its answer is 200. After enough successes the process is killed, the threads
// end on their first failed request, and a second process starts with the same arguments. The
// recorded names are then looked up in the table it serves. The check runs one way only: a score
// stored just before the kill may be listed though its answer never arrived.
class KillTest : public ::testing::TestWithParam<std::string> {};

// Walks the search pages from 1 upward and stops at the first page without a name cell, so no page
// count has to be parsed. Names are compared as raw page text, which works because names such as
// "burst 2-17" hold nothing that HTML escapes.
std::set<std::string> ListedNames(int port) {
  httplib::Client client("127.0.0.1", port);
  std::set<std::string> names;
  for (int page = 1;; ++page) {
    const auto res = client.Get(("/korvex/cpulist.php?q=burst&page=" + std::to_string(page)).c_str());
    if (!res || res->status != 200) throw std::runtime_error("the restarted site does not answer");
    const std::string& body = res->body;
    std::size_t at = 0;
    std::size_t found = 0;
    while ((at = body.find("<td class=\"name\">", at)) != std::string::npos) {
      at = body.find('>', body.find("<a ", at)) + 1;  // the name is its processor page's link
      names.insert(body.substr(at, body.find('<', at) - at));
      ++found;
    }
    if (found == 0) return names;
  }
}

TEST_P(KillTest, EverySubmissionAnsweredBeforeAKillIsListedAfterTheRestart) {
  test::FreshDatabase database(GetParam());
  if (!database.available()) GTEST_SKIP() << test::PostgresqlDatabase::SkipReason();
  test::TempDir dir;
  const std::vector<std::string> arguments{"--database", database.address(), "--key-file",
                                           (dir.path() / "site.key").string(), "--submissions-per-minute", "0"};
  auto site = std::make_unique<test::SiteProcess>(arguments);

  constexpr int kClients = 4;
  constexpr int kKillAfter = 120;  // successes before the kill; the clients keep going until it lands
  std::mutex mutex;
  std::set<std::string> answered;
  std::atomic<int> successes{0};
  std::atomic<int> running{kClients};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c, port = site->port()] {
      httplib::Client client("127.0.0.1", port);
      for (int n = 0;; ++n) {
        const std::string name = "burst " + std::to_string(c) + "-" + std::to_string(n);
        // Two hex digits for the client and ten for the count, plus the terminator, fill the 13
        // bytes: client 3 at n = 10 gives "03000000000A". Each submission thus comes from a
        // machine of its own, and none is hidden behind a better speed of the same machine.
        char machine[13];
        std::snprintf(machine, sizeof machine, "%02X%010X", c, n);
        const auto res = client.Get(test::ScoreQuery(machine, 1000 + n, name).c_str());
        if (!res || res->status != 200) {  // the site is gone
          --running;
          return;
        }
        const std::lock_guard lock(mutex);
        // The name goes in before the counter rises, so once the main thread sees 120 successes
        // the set already holds 120 names.
        answered.insert(name);
        ++successes;
      }
    });
  }
  while (successes < kKillAfter && running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(running, 0) << "the site stopped answering before it was killed";
  site->Kill();
  for (auto& t : clients) t.join();

  site = std::make_unique<test::SiteProcess>(arguments);
  const std::set<std::string> listed = ListedNames(site->port());
  for (const auto& name : answered) EXPECT_TRUE(listed.count(name) == 1) << name << " was answered but is lost";
  EXPECT_GE(answered.size(), std::size_t{kKillAfter});
}

INSTANTIATE_TEST_SUITE_P(Stores, KillTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace korvex::site
