// The pages say what their numbers mean: a submission below the machine's
// own best (placed among the other machines), a search total that is a bound.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "site/web/pages.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SubmissionPageTest, ASpeedBelowTheMachinesBestIsPlacedAmongTheOtherMachinesOnly) {
  const Submission s{"001B213C4D5E", 900, "Pentium III", "GenuineIntel", "1.0 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7"};
  // Two machines: this one's best (1500) first, another at 1000; 900 is slower than both.
  Stored below{7, 3, 2, 1500, 1};
  below.own_best_faster = true;
  const std::string page = SubmissionPage(s, below);
  EXPECT_THAT(page, HasSubstr("This speed ranks <strong>2</strong> of 2 machines."));
  EXPECT_THAT(page, Not(HasSubstr("1500")));

  const Submission best{"001B213C4D5E", 1500, "Pentium III", "GenuineIntel", "1.0 Ghz", "x86", "2.7"};
  EXPECT_THAT(SubmissionPage(best, Stored{8, 1, 2, 1500, 1}), HasSubstr("This speed ranks <strong>1</strong> of 2 machines."));
}

// A search counted up to its bound says "more than" and keeps offering the
// next page while pages come full.
TEST(TablePageTest, ASearchBeyondItsCountingBoundSaysMoreThanAndOffersTheNextPage) {
  TableView view;
  view.query = {"", "intel", 3};
  view.page.total = kSearchCountBound;
  view.page.more_than_total = true;
  view.page.rows.assign(kRowsPerPage, TableRow{101, 2000, "Intel", "2.0 Ghz", "GenuineIntel", "x86", 0});
  const std::string page = ScoreTablePage(view);
  EXPECT_THAT(page, HasSubstr("Page 3 (more than 1000 machines match)"));
  EXPECT_THAT(page, HasSubstr("href=\"cpulist.php?page=4&amp;q=intel\">Slower"));
  view.page.rows.resize(3);
  EXPECT_THAT(ScoreTablePage(view), Not(HasSubstr("rel=\"next\"")));
}

}  // namespace
}  // namespace korvex::site
