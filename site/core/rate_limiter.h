#pragma once
// A per-client-address allowance of submissions kept in this process's
// memory: a bucket of `per_minute` tokens for each address, refilled evenly
// over a minute. A refused try takes nothing, so a client that retries gets
// in as soon as a token is back.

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

  bool Take(const std::string& address) override { return Take(address, Clock::now()); }
  void GiveBack(const std::string& address) override { GiveBack(address, Clock::now()); }

  // The same at a given moment, so the refill can be shown with exact times.
  bool Take(const std::string& address, Clock::time_point now);
  void GiveBack(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  static constexpr std::size_t kMaxAddresses = 100000;  // beyond it, full buckets are forgotten

  double Refilled(const Bucket& bucket, Clock::time_point now) const;
  // The address's bucket, refilled up to `now` (a new address starts full).
  Bucket& BucketAt(const std::string& address, Clock::time_point now);

  const unsigned per_minute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace korvex::site
