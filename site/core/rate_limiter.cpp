/*
 * Limits how often each address may submit, with token buckets that are refilled by calculation
 * whenever they are used, so no timer is needed. Allow and GiveBack change the shared map under
 * one mutex.
 */
#include "site/core/rate_limiter.h"

#include <algorithm>

namespace korvex::site {

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
  const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
  // At 6 per minute, 10 seconds bring back one token; the cap stops idle time from saving up more
  // than a minute's worth.
  return std::min<double>(per_minute_, bucket.tokens + minutes * per_minute_);
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (per_minute_ == 0) return true;
  const std::lock_guard lock(mutex_);
  if (buckets_.size() >= kMaxAddresses) {
    // A full bucket equals the one a new address gets, so dropping it changes no answer.
    std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, now) >= per_minute_; });
  }
  auto [it, inserted] = buckets_.try_emplace(address, Bucket{static_cast<double>(per_minute_), now});
  Bucket& bucket = it->second;
  bucket.tokens = Refilled(bucket, now);
  bucket.updated = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

void RateLimiter::GiveBack(const std::string& address) {
  if (per_minute_ == 0) return;
  const std::lock_guard lock(mutex_);
  const auto it = buckets_.find(address);
  if (it != buckets_.end()) it->second.tokens = std::min<double>(per_minute_, it->second.tokens + 1.0);
}

}  // namespace korvex::site
