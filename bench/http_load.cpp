#include "bench/http_load.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace korvex::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Why an answer is not a page: its status line, or what went wrong on the
// connection (httplib's name for it: "Connection", "Read", ...).
std::string FailureOf(const httplib::Result& res) {
  if (!res) return httplib::to_string(res.error());
  std::string reason = std::to_string(res->status);
  if (!res->reason.empty()) reason += " " + res->reason;
  return reason;
}

}  // namespace

long LoadResult::Errors() const {
  long n = 0;
  for (const auto& [reason, count] : errors) n += count;
  return n;
}

// Takes q from 0 to 1 and rounds the rank down: with 200 latencies, 0.99 * 199 = 197.01 picks
// index 197. Needs ms sorted; gives 0 when nothing was answered.
double LoadResult::Quantile(double q) const {
  return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
}

std::string LoadResult::ErrorsText() const {
  std::string text = std::to_string(Errors());
  if (errors.empty()) return text;
  text += " (";
  for (auto it = errors.begin(); it != errors.end(); ++it)
    text += (it == errors.begin() ? "" : ", ") + it->first + ": " + std::to_string(it->second);
  return text + ")";
}

LoadResult Drive(int port, int clients, double seconds, std::uint64_t seed, const NextAddress& next) {
  std::vector<LoadResult> results(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      // The seed goes in as two halves because a seed_seq keeps 32 bits of each value.
      std::seed_seq seeds{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                          static_cast<std::uint32_t>(c)};
      std::mt19937_64 random(seeds);
      LoadResult& mine = results[static_cast<std::size_t>(c)];
      // The deadline is looked at between requests, so one already under way is finished and
      // counted.
      for (long n = 0; Clock::now() < end; ++n) {
        const std::optional<std::string> target = next(random, c, n);
        if (!target) break;
        const auto start = Clock::now();
        const auto res = client.Get(target->c_str());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Latencies are kept for status 200 alone; a quick error page would otherwise flatter the
        // median.
        if (res && res->status == 200) {
          mine.ms.push_back(ms);
        } else {
          ++mine.errors[FailureOf(res)];
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  LoadResult all;
  for (auto& r : results) {
    all.ms.insert(all.ms.end(), r.ms.begin(), r.ms.end());
    for (const auto& [reason, count] : r.errors) all.errors[reason] += count;
  }
  std::sort(all.ms.begin(), all.ms.end());
  return all;
}

void PrintRate(const std::string& title, const LoadResult& r, double seconds) {
  std::printf("%-16s %8zu in %4.1f s = %8.1f/s   median %6.2f ms   p99 %6.2f ms   errors %s\n", title.c_str(),
              r.ms.size(), seconds, static_cast<double>(r.ms.size()) / seconds, r.Quantile(0.5), r.Quantile(0.99),
              r.ErrorsText().c_str());
}

}  // namespace korvex::bench
