#include "site/core/rate_limiter.h"

#include <algorithm>

namespace korvex::site {

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
  const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
  return std::min<double>(per_minute_, bucket.tokens + minutes * per_minute_);
}

RateLimiter::Bucket& RateLimiter::BucketAt(const std::string& address, Clock::time_point now) {
  if (buckets_.size() >= kMaxAddresses) {
    std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, now) >= per_minute_; });
  }
  auto [it, inserted] = buckets_.try_emplace(address, Bucket{static_cast<double>(per_minute_), now});
  Bucket& bucket = it->second;
  bucket.tokens = Refilled(bucket, now);
  bucket.updated = now;
  return bucket;
}

bool RateLimiter::Take(const std::string& address, Clock::time_point now) {
  if (per_minute_ == 0) return true;
  const std::lock_guard lock(mutex_);
  Bucket& bucket = BucketAt(address, now);
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

void RateLimiter::GiveBack(const std::string& address, Clock::time_point now) {
  if (per_minute_ == 0) return;
  const std::lock_guard lock(mutex_);
  Bucket& bucket = BucketAt(address, now);
  bucket.tokens = std::min<double>(per_minute_, bucket.tokens + 1.0);
}

}  // namespace korvex::site
