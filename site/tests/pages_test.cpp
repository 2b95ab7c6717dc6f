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

// Builds page data by hand, with no store or server, and checks the HTML text that the page
// functions return. The fixtures are filled by position, so a change in the field order of Stored,
// ProcessorFacts or TableRow changes what these tests mean. Most cases render a page, alter one
// field and render again, to show that the wording follows that field. Many checks look for absent
// text, since a wrong number or link beside the right sentence would also mislead.
TEST(SubmissionPageTest, ASpeedBelowTheMachinesBestIsPlacedAmongTheOtherMachinesOnly) {
  const Submission s{"001B213C4D5E", 900, "Pentium III", "GenuineIntel", "1.0 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7"};
  // Two machines: this one's best (1500) first, another at 1000; 900 is slower than both.
  Stored below{7, 3, 2, 1500, 1};
  // The stored rank of 3 counts both faster speeds, 1500 and 1000. The flag says that one of them
  // is this machine's own, so the page shows 3 - 1 = 2, of 2 machines.
  below.own_best_faster = true;
  const std::string page = SubmissionPage(s, below);
  EXPECT_THAT(page, HasSubstr("This speed ranks <strong>2</strong> of 2 machines."));
  EXPECT_THAT(page, Not(HasSubstr("1500")));

  const Submission best{"001B213C4D5E", 1500, "Pentium III", "GenuineIntel", "1.0 Ghz", "x86", "2.7"};
  // Without the flag the stored rank is shown unchanged.
  EXPECT_THAT(SubmissionPage(best, Stored{8, 1, 2, 1500, 1}), HasSubstr("This speed ranks <strong>1</strong> of 2 machines."));
}

TEST(TablePageTest, APagePastTheEndSaysSoAndAnEmptySearchCanBeCleared) {
  TableView view;
  view.query = {"", "", 50};
  // 400 machines on 8 pages is 50 to a page, so page 50 is far past the end. The way back must
  // lead to page 8, not to page 49, which is just as empty.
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
  // The table is still empty, but with no filter set there is nothing to clear.
  view.query = {"", "", 1};
  EXPECT_THAT(ScoreTablePage(view), Not(HasSubstr("Clear the filter")));
}

TEST(ProcessorPagesTest, TheHistogramNamesItsAxesAndTheComparisonSaysHowMuchFaster) {
  // The name holds angle brackets to show that it is escaped in the page. The speeds 3000 and 3300
  // have their middle at 3150, and 3150 / 2100 = 1.5, hence 50 % faster.
  ProcessorFacts a{"0123456789abcdef", "Fast <one>", "V", {}, 0, 0, 2, {{3000, 1}, {3300, 1}}};
  ProcessorFacts b{"fedcba9876543210", "Slow", "V", {}, 0, 0, 1, {{2100, 1}}};
  EXPECT_THAT(ProcessorPage(a, TablePage{}, 1), HasSubstr("Speed (MHz); bar heights: machines"));
  // The slower processor is passed first, yet the sentence must begin with the faster one.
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
  // The total is now only a lower bound, so it can't tell which page is the last; a full page of
  // rows is the sign that more may follow.
  view.page.more_than_total = true;
  view.page.rows.assign(kRowsPerPage, TableRow{101, 2000, "Intel", "2.0 Ghz", "GenuineIntel", "x86", 0});
  const std::string page = ScoreTablePage(view);
  EXPECT_THAT(page, HasSubstr("Page 3 (more than 1000 machines match)"));
  // The link keeps the search, and its ampersand is written as &amp; because it stands inside an
  // HTML attribute.
  EXPECT_THAT(page, HasSubstr("href=\"cpulist.php?page=4&amp;q=intel\">Slower"));
  // Three rows do not fill the page, so it is the last one and offers no next link.
  view.page.rows.resize(3);
  EXPECT_THAT(ScoreTablePage(view), Not(HasSubstr("rel=\"next\"")));
}

// Every count is said with its noun in the number it takes.
TEST(CountsTest, OneIsSaidInTheSingularEverywhere) {
  TableView view;
  view.page.total = 1;
  view.page.rows = {TableRow{1, 2000, "Alone", "2.0 Ghz", "GenuineIntel", "x86", 0}};
  // One bar 1000 MHz wide starting at 2000, so its label runs to 2000 + 1000 - 1 = 2999.
  view.spread = Spread{1000, {{2000, 1}}, {{"Alone", 2000}}};
  const std::string table = ScoreTablePage(view);
  EXPECT_THAT(table, HasSubstr("Page 1 of 1 (1 machine)"));
  EXPECT_THAT(table, HasSubstr("2000–2999 MHz: 1 machine</title>"));
  view.query.page = 3;
  EXPECT_THAT(ScoreTablePage(view), HasSubstr("There is no page 3: 1 page (1 machine)."));

  const ProcessorFacts p{"0123456789abcdef", "Alone", "V", {}, 0, 0, 1, {{2000, 1}}};
  const std::string processor = ProcessorPage(p, TablePage{view.page.rows, 1, false}, 1);
  EXPECT_THAT(processor, HasSubstr("<dd>1 machine with a plausible score</dd>"));
  EXPECT_THAT(processor, HasSubstr("Page 1 of 1 (1 machine)"));
  EXPECT_THAT(processor, HasSubstr("MHz: 1 machine</title>"));

  const Submission s{"001B213C4D5E", 2000, "Alone", "GenuineIntel", "2.0 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7"};
  Stored stored{1, 1, 1, 2000, 1};
  // Gives the page the processor's own figures, from which it says the standing among machines
  // with this processor.
  stored.processor = p;
  const std::string submitted = SubmissionPage(s, stored);
  EXPECT_THAT(submitted, HasSubstr("ranks <strong>1</strong> of 1 machine."));
  EXPECT_THAT(submitted, HasSubstr("<strong>1st</strong> of 1 machine with this processor"));
  // Catches a plural anywhere else on these pages. It works only while no fixture has a count
  // ending in 1: "21 machines" would match too.
  for (const std::string& page : {table, processor, submitted}) EXPECT_THAT(page, Not(HasSubstr("1 machines")));
}

// A machine alone among plausible scores has nothing to be faster than: its
// standing is said in words, not as 0 %.
TEST(SubmissionPageTest, ALoneMachinesStandingIsSaidInWords) {
  const Submission s{"001B213C4D5E", 2000, "Alone", "GenuineIntel", "2.0 Ghz", "x86 Family 6 Model 7 Stepping 3", "2.7"};
  Stored alone{1, 1, 1, 2000, 1};
  // Of one plausible machine none can be slower, so a percentage would read as a bad result.
  alone.plausible_machines = 1;
  const std::string page = SubmissionPage(s, alone);
  EXPECT_THAT(page, HasSubstr("This is the only machine with a plausible score so far"));
  EXPECT_THAT(page, Not(HasSubstr("Faster than")));
  Stored second = alone;
  second.plausible_machines = 2;
  // The machine itself counts in the total: 1 slower of 2 is 50 %, not 1 of 1 other.
  second.machines_slower = 1;
  EXPECT_THAT(SubmissionPage(s, second), HasSubstr("Faster than <strong>50 %</strong> of machines."));
}

}  // namespace
}  // namespace korvex::site
