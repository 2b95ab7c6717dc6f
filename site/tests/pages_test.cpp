// The pages say what their numbers mean: a submission below the machine's
// own best (placed among the other machines), a search total that is a bound.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "site/web/pages.h"
#include "site/web/processor_pages.h"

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

TEST(TablePageTest, APagePastTheEndSaysSoAndAnEmptySearchCanBeCleared) {
  TableView view;
  view.query = {"", "", 50};
  view.page.total = 400;
  const std::string past = ScoreTablePage(view);
  EXPECT_THAT(past, HasSubstr("There is no page 50: 8 pages (400 machines)."));
  EXPECT_THAT(past, HasSubstr("href=\"cpulist.php?page=8\">The last page"));
  EXPECT_THAT(past, Not(HasSubstr("page=49")));

  view.query = {"", "no such name", 1};
  view.page.total = 0;
  const std::string empty = ScoreTablePage(view);
  EXPECT_THAT(empty, HasSubstr("No scores match. <a href=\"cpulist.php\">Show the whole table</a>"));
  EXPECT_THAT(empty, HasSubstr("Clear the filter"));
  view.query = {"", "", 1};
  EXPECT_THAT(ScoreTablePage(view), Not(HasSubstr("Clear the filter")));
}

TEST(ProcessorPagesTest, TheHistogramNamesItsAxesAndTheComparisonSaysHowMuchFaster) {
  ProcessorFacts a{"0123456789abcdef", "Fast <one>", "V", {}, 0, 0, 2, {{3000, 1}, {3300, 1}}};
  ProcessorFacts b{"fedcba9876543210", "Slow", "V", {}, 0, 0, 1, {{2100, 1}}};
  EXPECT_THAT(ProcessorPage(a, TablePage{}, 1), HasSubstr("Speed (MHz); bar heights: machines"));
  const std::string compared = ComparePage(b, a);
  EXPECT_THAT(compared, HasSubstr("Fast &lt;one&gt; is <strong>50 % faster</strong> than Slow"));
  EXPECT_THAT(ProcessorPage(a, TablePage{}, 9), HasSubstr("There is no page 9: 1 page"));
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
