#pragma once
// A per-client-address allowance of submissions: a bucket of `per_minute`
// tokens for each address, refilled evenly over a minute.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "site/core/submission_allowance.h"

namespace korvex::site {

class RateLimiter final : public SubmissionAllowance {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 lets everything through.
  explicit RateLimiter(unsigned per_minute) : per_minute_(per_minute) {}

  // True when the address may submit now (and takes one token).
  bool Allow(const std::string& address, Clock::time_point now = Clock::now());

  bool Take(const std::string& address) override { return Allow(address); }
  void GiveBack(const std::string& address) override;

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  static constexpr std::size_t kMaxAddresses = 100000;  // beyond it, full buckets are forgotten

  double Refilled(const Bucket& bucket, Clock::time_point now) const;

  const unsigned per_minute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace korvex::site
