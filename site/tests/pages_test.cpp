// The submission page says what its numbers mean, even when the speed sent
// is below the machine's own best and so has no row of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "site/web/pages.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SubmissionPageTest, ASpeedBelowTheMachinesBestIsPlacedWithoutImpossibleRanks) {
  const Submission s{"001B213C4D5E", 900, "Pentium III", "GenuineIntel", "1.0 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7"};
  // Two machines: this one's best (1500) first, another at 1000; 900 is slower than both.
  const std::string below = SubmissionPage(s, Stored{7, 3, 2, 1500, 1});
  EXPECT_THAT(below, HasSubstr("2 of the table's 2 machines are faster than this speed."));
  EXPECT_THAT(below, HasSubstr("stays 1500 MHz, which ranks <strong>1</strong> of 2 machines"));
  EXPECT_THAT(below, Not(HasSubstr("ranks <strong>3</strong>")));

  const Submission best{"001B213C4D5E", 1500, "Pentium III", "GenuineIntel", "1.0 Ghz", "x86", "2.7"};
  const std::string own = SubmissionPage(best, Stored{8, 1, 2, 1500, 1});
  EXPECT_THAT(own, HasSubstr("This speed ranks <strong>1</strong> of 2 machines."));
  EXPECT_THAT(own, Not(HasSubstr("stays")));
}

}  // namespace
}  // namespace korvex::site
