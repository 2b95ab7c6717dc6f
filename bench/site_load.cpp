// Drives a running korvex-site on loopback with concurrent clients, each on a
// kept-alive connection, for a bounded time, and prints the rate and the
// median and 99th-percentile latency of each phase, and each failure's reason.
//   distinct:   every kind of page at addresses drawn at random per request
//               (bench/distinct_addresses.h) from --seed, kind by kind, then
//               all kinds mixed;
//   alone:      given the number of machines the site was seeded with
//               (bench/seed_scores), each kind of request alone, one after
//               the other, at one address: page 1, a deep page, the vendor
//               filter, a search matching about 1 % of the names and one
//               matching about half, and a submission;
//   concurrent: submissions, then table views at four addresses.
//   site_load PORT [--clients 8] [--seconds 10] [--machines N] [--seed 1] [--phases distinct,alone,concurrent]

#include <CLI/CLI.hpp>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/distinct_addresses.h"
#include "bench/http_load.h"
#include "bench/search_terms.h"

namespace {

using korvex::bench::Drive;
using korvex::bench::LoadResult;
using korvex::bench::PrintRate;
using Clock = std::chrono::steady_clock;

constexpr const char* kNames[] = {
    "Intel(R) Pentium(R) III processor",   "Intel(R) Pentium(R) 4 CPU 2.40GHz",   "Intel(R) Core(TM)2 Duo CPU E8400",
    "Intel(R) Core(TM) i7-9700K CPU",       "AMD Athlon(tm) XP 2400+",             "AMD Athlon(tm) 64 X2 Dual Core",
    "AMD Ryzen 7 5800X 8-Core Processor",   "AMD Phenom(tm) II X4 955",            "VIA Nehemiah",
    "Transmeta(tm) Crusoe(tm) TM5800",      "Cyrix 6x86MX",                        "Unknown x86 Family 5 Model 8 Stepping 0",
};

std::string Encoded(std::string_view text) { return httplib::detail::encode_query_param(std::string(text)); }

std::string Submission(std::mt19937_64& random, int client, long n) {
  const char* name = kNames[random() % std::size(kNames)];
  char machine[13];
  std::snprintf(machine, sizeof machine, "%02X%010lX", client, n % 50);  // a machine submits again and again
  const bool amd = std::string(name).starts_with("AMD");
  return "/korvex/addscore.php?macaddress=" + std::string(machine) + "&speed=" + std::to_string(300 + random() % 4700) +
         "&cpudesc=" + Encoded(name) + "&vendor=" + (amd ? "Advanced%20Micro%20Devices" : "Intel%20Corporation") +
         "&speedpub=2.4%20Ghz&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7";
}

struct Kind {
  std::string title;
  std::string target;  // empty for a submission
};

// The kinds of table view at one address; the deep page is page 10,000 or the last one.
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
          {"search ~1 %", "/korvex/cpulist.php?q=" + Encoded(korvex::bench::kRareTerm)},
          {"search ~half", "/korvex/cpulist.php?q=" + Encoded(korvex::bench::kCommonTerm)}};
}

// One client asks for one kind of request again and again, up to 300 times
// or for `seconds` (but at least 20 times), and prints its latencies.
void TimeAlone(int port, const Kind& kind, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  const LoadResult r = Drive(port, 1, 3600, 1, [&](std::mt19937_64& random, int, long n) -> std::optional<std::string> {
    if (n >= 300 || (n >= 20 && Clock::now() > end)) return std::nullopt;
    return kind.target.empty() ? Submission(random, 63, n) : kind.target;
  });
  std::printf("%-14s %5zu requests   median %8.2f ms   p99 %8.2f ms   max %8.2f ms   errors %s\n", kind.title.c_str(),
              r.ms.size(), r.Quantile(0.5), r.Quantile(0.99), r.ms.empty() ? 0.0 : r.ms.back(),
              r.ErrorsText().c_str());
}

void DistinctPhase(int port, int clients, double seconds, std::uint64_t seed) {
  using korvex::bench::PageKind;
  httplib::Client client("127.0.0.1", port);
  const korvex::bench::DistinctAddresses addresses(client, seed);
  std::printf("distinct addresses, seed %llu: %s\n%d clients, %.0f s per kind\n",
              static_cast<unsigned long long>(seed), addresses.Describe().c_str(), clients, seconds);
  for (const PageKind kind : korvex::bench::kPageKinds)
    PrintRate(korvex::bench::TitleOf(kind),
              Drive(port, clients, seconds, seed,
                    [&](std::mt19937_64& r, int, long) { return addresses.Next(kind, r); }),
              seconds);
  PrintRate("all mixed",
            Drive(port, clients, seconds, seed,
                  [&](std::mt19937_64& r, int, long) {
                    return addresses.Next(korvex::bench::kPageKinds[r() % std::size(korvex::bench::kPageKinds)], r);
                  }),
            seconds);
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  int clients = 8;
  double seconds = 10;
  long machines = 0;
  std::uint64_t seed = 1;
  std::vector<std::string> phases{"distinct", "alone", "concurrent"};
  CLI::App app{"site_load: load on a korvex-site on 127.0.0.1"};
  app.add_option("port", port, "the site's port")->required()->check(CLI::Range(1, 65535));
  app.add_option("--clients", clients, "connections at once")->capture_default_str()->check(CLI::Range(1, 64));
  app.add_option("--seconds", seconds, "seconds per phase")->capture_default_str()->check(CLI::Range(1.0, 60.0));
  app.add_option("--machines", machines, "machines the site was seeded with (times each kind alone)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", seed, "the distinct addresses' seed")->capture_default_str();
  app.add_option("--phases", phases, "distinct, alone, concurrent")
      ->delimiter(',')
      ->check(CLI::IsMember({"distinct", "alone", "concurrent"}));
  CLI11_PARSE(app, argc, argv);
  const auto wanted = [&phases](const char* phase) { return std::ranges::count(phases, phase) > 0; };
  try {
    if (wanted("distinct")) DistinctPhase(port, clients, seconds, seed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "site_load: distinct addresses: %s\n", e.what());
    return 1;
  }
  const std::vector<Kind> views = ViewKinds(machines);
  if (wanted("alone") && machines > 0) {
    std::printf("each kind alone, one request at a time\n");
    for (const Kind& kind : views) TimeAlone(port, kind, seconds / 2);
    TimeAlone(port, {"submission", ""}, seconds / 2);
  }
  if (wanted("concurrent")) {
    std::printf("%d clients, %.0f s per phase\n", clients, seconds);
    PrintRate("submissions", Drive(port, clients, seconds, seed, Submission), seconds);
    PrintRate("table views",
              Drive(port, clients, seconds, seed,
                    [&views](std::mt19937_64& r, int, long) { return views[r() % views.size()].target; }),
              seconds);
  }
  return 0;
}
