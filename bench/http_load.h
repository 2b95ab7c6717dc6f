#pragma once
// Concurrent clients on kept-alive connections to a site on loopback: each
// asks for the addresses a chooser makes, for a bounded time, and the
// latencies of the answers and the reasons of the failures are gathered.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korvex::bench {

struct LoadResult {
  std::vector<double> ms;                // of the answers 200, sorted
  std::map<std::string, long> errors;    // by reason: "503 Service Unavailable", "Connection"
  long Errors() const;
  double Quantile(double q) const;
  // "0", or "3 (503 Service Unavailable: 2, Read: 1)".
  std::string ErrorsText() const;
};

// The next address for client `client`'s request `n`, drawn from `random`
// (seeded for that client alone); nullopt when the client is done early.
using NextAddress = std::function<std::optional<std::string>(std::mt19937_64& random, int client, long n)>;

// Runs `clients` clients for `seconds`; client c draws from a generator
// seeded with (seed, c), so one seed asks for the same addresses in the
// same order on every run.
LoadResult Drive(int port, int clients, double seconds, std::uint64_t seed, const NextAddress& next);

// One line: "TITLE  N in S s = R/s   median M ms   p99 P ms   errors E".
void PrintRate(const std::string& title, const LoadResult& r, double seconds);

}  // namespace korvex::bench
