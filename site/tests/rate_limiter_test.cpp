// The in-memory submission allowance at exact moments: a full bucket of
// `per_minute`, refilled over a minute (not a second), refused tries free, and
// a given-back submission never more than a full bucket.

#include <gtest/gtest.h>

#include "site/core/rate_limiter.h"

namespace korvex::site {
namespace {

using std::chrono::seconds;

class RateLimiterTest : public ::testing::Test {
 protected:
  // Takes `n` submissions at `at`; how many were allowed.
  int TakeMany(int n, RateLimiter::Clock::time_point at, const std::string& address = "192.0.2.1") {
    int allowed = 0;
    for (int i = 0; i < n; ++i) allowed += limiter_.Take(address, at) ? 1 : 0;
    return allowed;
  }

  RateLimiter limiter_{3};  // one submission back every 20 s
  const RateLimiter::Clock::time_point t0_ = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
};

TEST_F(RateLimiterTest, AFullBucketThenOneSubmissionBackPerMinuteOverLimit) {
  EXPECT_EQ(TakeMany(4, t0_), 3);
  EXPECT_FALSE(limiter_.Take("192.0.2.1", t0_ + seconds(1)));  // a per-second refill would let it in
  EXPECT_FALSE(limiter_.Take("192.0.2.1", t0_ + seconds(19)));
  EXPECT_TRUE(limiter_.Take("192.0.2.1", t0_ + seconds(20)));
  EXPECT_FALSE(limiter_.Take("192.0.2.1", t0_ + seconds(21)));
  EXPECT_EQ(TakeMany(4, t0_ + seconds(600)), 3);  // a long pause refills to full, never beyond
  EXPECT_EQ(TakeMany(3, t0_ + seconds(600), "192.0.2.2"), 3) << "each address has its own bucket";
}

TEST_F(RateLimiterTest, RefusedTriesTakeNothingSoARetryingClientGetsInWhenATokenIsBack) {
  ASSERT_EQ(TakeMany(3, t0_), 3);
  for (int s = 1; s < 20; ++s) EXPECT_FALSE(limiter_.Take("192.0.2.1", t0_ + seconds(s))) << s << " s";
  EXPECT_TRUE(limiter_.Take("192.0.2.1", t0_ + seconds(20)));
}

TEST_F(RateLimiterTest, AGivenBackSubmissionCanBeTakenAgainButNeverOverfillsTheBucket) {
  ASSERT_EQ(TakeMany(3, t0_), 3);
  limiter_.GiveBack("192.0.2.1", t0_);
  EXPECT_EQ(TakeMany(2, t0_), 1);

  limiter_.GiveBack("192.0.2.3", t0_);  // a full bucket stays full
  limiter_.GiveBack("192.0.2.3", t0_);
  EXPECT_EQ(TakeMany(5, t0_, "192.0.2.3"), 3);
}

TEST(RateLimiterOffTest, ZeroPerMinuteLetsEverythingThrough) {
  RateLimiter limiter(0);
  const auto now = RateLimiter::Clock::now();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Take("192.0.2.1", now));
  SubmissionAllowance& allowance = limiter;
  EXPECT_TRUE(allowance.Take("192.0.2.1"));
}

}  // namespace
}  // namespace korvex::site
