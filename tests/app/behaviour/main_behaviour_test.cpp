/*
 * Runs MainBehaviour against a view that writes down what it is told, an opener that collects
 * addresses and a rate source that returns 2394.99 at once. The tests call StartTest,
 * CountdownTick and AnimationTick by hand, so no real timer takes part. Several checks compare the
 * whole list of recorded calls, which pins their order as well as their presence.
 */
#include "app/behaviour/main_behaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/support/recorders.h"
#include "app/behaviour/site.h"

namespace korvex::app {
namespace {

class RecordingMainView final : public MainView {
 public:
  void EnablePassTimer(bool enabled) override { calls.push_back(enabled ? "pass on" : "pass off"); }
  void EnableAnimTimer(bool enabled) override { calls.push_back(enabled ? "anim on" : "anim off"); }
  void RepaintBar() override { calls.push_back("repaint"); }
  // Frames and opened results stay out of calls, so the sequences compared there do not mention
  // OpenResult; its place in the order is checked through measured_at.
  void ShowSmileFrame(int frame) override { frames.push_back(frame); }
  void OpenResult() override { ++opened_results; }
  void ShowResult(double mhz) override {
    calls.push_back("result");
    shown_rates.push_back(mhz);
  }
  void HideWindow() override { calls.push_back("hide"); }
  void RunAbout() override { calls.push_back("about"); }
  void CloseWindow() override { calls.push_back("close"); }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
  std::vector<int> frames;
  int opened_results = 0;
  std::vector<double> shown_rates;
};

constexpr int kBoxWidth = 283;

class MainBehaviourTest : public ::testing::Test {
 protected:
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) main.CountdownTick(kBoxWidth);
  }

  // Members are built in the order they are declared, so the view, the opener and measured_at must
  // stand before main, which is given the first two and whose callback writes to the third.
  RecordingMainView view;
  test::RecordingOpener opener;
  // The result is open when the rate is measured, not yet shown.
  std::vector<std::pair<int, std::size_t>> measured_at;
  MainBehaviour main{view, opener, [this] {
                       measured_at.emplace_back(view.opened_results, view.shown_rates.size());
                       return 2394.99;
                     }};
};

TEST_F(MainBehaviourTest, TheLastTickOpensTheResultThenMeasuresThenShowsTheRate) {
  main.StartTest();
  Ticks(kTicksPerTest);
  EXPECT_EQ(view.opened_results, 1);
  // There was one measurement, made when the result had been opened once and no rate had been
  // shown.
  EXPECT_EQ(measured_at, (std::vector<std::pair<int, std::size_t>>{{1, 0}}));
  EXPECT_EQ(view.shown_rates, std::vector<double>{2394.99});
}

TEST_F(MainBehaviourTest, TenTicksFillTheBarInTenthsAndOpenTheResultAtTheLast) {
  // These are the values of tick * 283 / 10 with the fraction dropped: tick 4 gives 113.2 and so
  // 113, tick 9 gives 254.7 and so 254.
  const int expected[kTicksPerTest] = {28, 56, 84, 113, 141, 169, 198, 226, 254, 283};
  main.StartTest();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"pass on", "anim on"}));
  for (int tick = 1; tick <= kTicksPerTest; ++tick) {
    view.calls.clear();
    main.CountdownTick(kBoxWidth);
    EXPECT_EQ(main.TickCount(), tick);
    EXPECT_EQ(main.BarWidth(), expected[tick - 1]) << "tick " << tick;
    // Both timers are off before the result is shown, and the bar is repainted first, at its full
    // width.
    const std::vector<std::string> last = {"repaint", "anim off", "pass off", "result"};
    EXPECT_EQ(view.calls, tick < kTicksPerTest ? std::vector<std::string>{"repaint"} : last) << "tick " << tick;
  }
}

TEST(BarWidthAt, TruncatesTheFilledShareOfTheBox) {
  struct Case {
    int tick;
    int width;
    int expected;
  };
  // 5 of 101 is 50.5 and 1 of 9 is 0.9, so rounding up would give 51 and 1 where truncation gives
  // 50 and 0.
  const Case cases[] = {{0, 283, 0}, {3, 283, 84}, {7, 283, 198}, {10, 283, 283}, {1, 9, 0}, {5, 101, 50}, {10, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(BarWidthAt(c.tick, c.width), c.expected) << c.tick << " of " << c.width;
}

TEST_F(MainBehaviourTest, AClickDuringATestRestartsTheCount) {
  main.StartTest();
  Ticks(6);
  main.StartTest();
  EXPECT_EQ(main.TickCount(), 0);
  // Six ticks had filled 6 * 283 / 10 = 169.8, truncated to 169; the restart resets the count but
  // not the width.
  EXPECT_EQ(main.BarWidth(), 169) << "the bar keeps its width until the next tick";
  Ticks(9);
  EXPECT_EQ(view.Count("result"), 0) << "six ticks of the first count must not carry over";
  Ticks(1);
  EXPECT_EQ(view.Count("result"), 1);
}

TEST_F(MainBehaviourTest, ASecondTestShowsTheFullBarUntilItsFirstTick) {
  main.StartTest();
  Ticks(kTicksPerTest);
  main.StartTest();
  EXPECT_EQ(main.BarWidth(), 283);
  Ticks(1);
  EXPECT_EQ(main.BarWidth(), 28);
}

TEST_F(MainBehaviourTest, TheAnimationAlternatesAndIsNeverReset) {
  main.StartTest();
  for (int i = 0; i < 3; ++i) main.AnimationTick();
  EXPECT_EQ(view.frames, (std::vector<int>{1, 0, 1}));
  Ticks(kTicksPerTest);
  main.StartTest();
  main.AnimationTick();
  // Three ticks left frame 1 showing, so the fourth gives 0; a reset at the start of the test
  // would have given 1 again.
  EXPECT_EQ(view.frames.back(), 0) << "a new test goes on where the last one stopped";
  EXPECT_EQ(main.SmileFrame(), 0);
}

TEST_F(MainBehaviourTest, LinksOpenTheScoreListAndTheDonationPage) {
  main.OpenScoreList();
  main.OpenDonationPage();
  const std::string base(SiteBaseUrl());
  EXPECT_EQ(opener.opened, (std::vector<std::string>{base + "korvex/cpulist.php", base + "korvex/paypal.htm"}));
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(base.back(), '/');
}

// Within a running test too: a tick left running would fire inside About's
// modal loop and open the result over it.
TEST_F(MainBehaviourTest, CloseStopsBothTimersBeforeItHidesShowsAboutThenCloses) {
  main.StartTest();
  Ticks(4);
  view.calls.clear();
  main.CloseThroughAbout();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"anim off", "pass off", "hide", "about", "close"}));
  EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
}  // namespace korvex::app
