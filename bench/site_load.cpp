// Drives a running korvex-site on loopback with concurrent clients, each on a
// kept-alive connection, for a bounded time, and prints the rate and the
// median and 99th-percentile latency of score submissions and table views.
// Given the number of machines the site was seeded with (bench/seed_scores),
// it first times each kind of request alone, one after the other: page 1, a
// deep page, the vendor filter, a search matching about 1 % of the names and
// one matching about half, and a submission.
//   site_load PORT [CLIENTS] [SECONDS] [MACHINES]

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "site/core/html.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kNames[] = {
    "Intel(R) Pentium(R) III processor",   "Intel(R) Pentium(R) 4 CPU 2.40GHz",   "Intel(R) Core(TM)2 Duo CPU E8400",
    "Intel(R) Core(TM) i7-9700K CPU",       "AMD Athlon(tm) XP 2400+",             "AMD Athlon(tm) 64 X2 Dual Core",
    "AMD Ryzen 7 5800X 8-Core Processor",   "AMD Phenom(tm) II X4 955",            "VIA Nehemiah",
    "Transmeta(tm) Crusoe(tm) TM5800",      "Cyrix 6x86MX",                        "Unknown x86 Family 5 Model 8 Stepping 0",
};

struct Result {
  std::vector<double> ms;
  long errors = 0;
};

std::string Submission(std::mt19937& random, int client, long n) {
  const char* name = kNames[random() % std::size(kNames)];
  char machine[13];
  std::snprintf(machine, sizeof machine, "%02X%010lX", client, n % 50);  // a machine submits again and again
  const bool amd = std::string(name).starts_with("AMD");
  return "/korvex/addscore.php?macaddress=" + std::string(machine) + "&speed=" + std::to_string(300 + random() % 4700) +
         "&cpudesc=" + korvex::site::UrlEncode(name) +
         "&vendor=" + (amd ? "Advanced%20Micro%20Devices" : "Intel%20Corporation") +
         "&speedpub=2.4%20Ghz&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7";
}

struct Kind {
  std::string title;
  std::string target;  // empty for a submission
};

// The kinds of table view; the deep page is page 10,000 or the last one.
std::vector<Kind> ViewKinds(long machines) {
  if (machines == 0)
    return {{"page 2", "/korvex/cpulist.php?page=2"},
            {"vendor", "/korvex/cpulist.php?vendor=Intel%20Corporation"},
            {"search", "/korvex/cpulist.php?q=athlon"},
            {"page 1", "/korvex/cpulist.php"}};
  const long deep = std::clamp((machines + 49) / 50, 1L, 10000L);
  return {{"page 1", "/korvex/cpulist.php"},
          {"page " + std::to_string(deep), "/korvex/cpulist.php?page=" + std::to_string(deep)},
          {"vendor", "/korvex/cpulist.php?vendor=Intel%20Corporation"},
          {"search ~1 %", "/korvex/cpulist.php?q=phenom"},  // bench/seed_scores.cpp's shares
          {"search ~half", "/korvex/cpulist.php?q=" + korvex::site::UrlEncode("core(tm) i")}};
}

// Runs `clients` threads for `seconds`, each asking for the targets `next`
// makes until it makes none.
template <typename Next>
Result Drive(int port, int clients, double seconds, Next next) {
  std::vector<Result> results(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      std::mt19937 random(static_cast<unsigned>(c) * 7919u + 1u);
      Result& mine = results[static_cast<std::size_t>(c)];
      for (long n = 0; Clock::now() < end; ++n) {
        const std::optional<std::string> target = next(random, c, n);
        if (!target) break;  // this client is done before the time is up
        const auto start = Clock::now();
        const auto res = client.Get(target->c_str());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (res && res->status == 200) {
          mine.ms.push_back(ms);
        } else {
          ++mine.errors;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  Result all;
  for (auto& r : results) {
    all.ms.insert(all.ms.end(), r.ms.begin(), r.ms.end());
    all.errors += r.errors;
  }
  std::sort(all.ms.begin(), all.ms.end());
  return all;
}

double Quantile(const Result& r, double q) {
  return r.ms.empty() ? 0.0 : r.ms[static_cast<std::size_t>(q * static_cast<double>(r.ms.size() - 1))];
}

void Print(const char* what, const Result& r, double seconds) {
  std::printf("%-12s %8zu in %4.1f s = %8.1f/s   median %6.2f ms   p99 %6.2f ms   errors %ld\n", what, r.ms.size(),
              seconds, static_cast<double>(r.ms.size()) / seconds, Quantile(r, 0.5), Quantile(r, 0.99), r.errors);
}

// One client asks for one kind of request again and again, up to 300 times
// or for `seconds` (but at least 20 times), and prints its latencies.
void TimeAlone(int port, const Kind& kind, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  const Result r = Drive(port, 1, 3600, [&](std::mt19937& random, int, long n) -> std::optional<std::string> {
    if (n >= 300 || (n >= 20 && Clock::now() > end)) return std::nullopt;
    return kind.target.empty() ? Submission(random, 63, n) : kind.target;
  });
  std::printf("%-14s %5zu requests   median %8.2f ms   p99 %8.2f ms   max %8.2f ms   errors %ld\n", kind.title.c_str(),
              r.ms.size(), Quantile(r, 0.5), Quantile(r, 0.99), r.ms.empty() ? 0.0 : r.ms.back(), r.errors);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: site_load PORT [CLIENTS (1-64, default 8)] [SECONDS (1-60, default 10)] [MACHINES]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int clients = std::clamp(argc > 2 ? std::atoi(argv[2]) : 8, 1, 64);
  const double seconds = std::clamp(argc > 3 ? std::atof(argv[3]) : 10.0, 1.0, 60.0);
  const long machines = argc > 4 ? std::max(0L, std::atol(argv[4])) : 0;
  const std::vector<Kind> views = ViewKinds(machines);
  if (machines > 0) {
    std::printf("each kind alone, one request at a time\n");
    for (const Kind& kind : views) TimeAlone(port, kind, seconds / 2);
    TimeAlone(port, {"submission", ""}, seconds / 2);
  }
  std::printf("%d clients, %.0f s per phase\n", clients, seconds);
  Print("submissions", Drive(port, clients, seconds, [](std::mt19937& r, int c, long n) { return Submission(r, c, n); }),
        seconds);
  Print("table views",
        Drive(port, clients, seconds, [&views](std::mt19937& r, int, long) { return views[r() % views.size()].target; }),
        seconds);
  return 0;
}
