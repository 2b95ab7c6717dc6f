/*
 * Checks the speed window's behaviour without a real window: recorders take what it would show,
 * open or point with, and the tests compare those records. The fixture builds the behaviour on a
 * simulated processor and prepares it before each test; a test then calls events such as SetSpeed
 * or SubmitScore and reads the recorders. The tests of the plain text functions need no fixture.
 */
#include "app/behaviour/speed_result_behaviour.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/support/recorders.h"
#include "app/behaviour/site.h"
#include "tests/support/test_support.h"
#include "cpu/core/text_format.h"

namespace korvex::app {
namespace {

// Keeps what the behaviour tells the view. Speed and verdict hold only the latest text, while core
// clock lines, colours and banner changes are kept in order, so a test can also prove that none
// came.
class RecordingResultView final : public SpeedResultView {
 public:
  void ShowSpeedText(const std::string& text) override { speed = text; }
  void ShowVerdictText(std::string_view text) override { verdict = std::string(text); }
  void ShowCoreClockText(const std::string& text) override { core_clock.push_back(text); }
  void SetLabelColour(FlashLabel label, FlashColour colour) override { colours.emplace_back(label, colour); }
  void SetBannerVisible(Banner banner, bool visible) override { banners.emplace_back(banner, visible); }
  void CloseWindow() override { ++closes; }

  std::string speed;
  std::string verdict = "Subject:";
  std::vector<std::string> core_clock;
  std::vector<std::pair<FlashLabel, FlashColour>> colours;
  std::vector<std::pair<Banner, bool>> banners;
  int closes = 0;
};

class SpeedResultTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so Prepare finds the simulated machine in place.
  // Keep `machine`, `view`, `opener` and `cursors` declared before `result`, which is built from
  // the last three and gathers its facts from the first.
  SpeedResultTest() { result.Prepare(); }

  // Creation gathers the score facts of processor 0 on this machine.
  test::SimulatedMachineScope machine{
      test::DumpOf({{{0, test::VendorLeaf("GenuineIntel", 1)}, {1, {0x0673, 0, 0, 0}}}}), 1500.0};
  RecordingResultView view;
  test::RecordingOpener opener;
  test::RecordingCursors cursors;
  SpeedResultBehaviour result{view, opener, cursors};
};

TEST(VerdictText, TheFiveVerdictsWordForWord) {
  // Verdicts count from 1, so verdict n is entry n - 1; 0 and 6 lie just outside the range and
  // give an empty text.
  const char* const expected[] = {
      "That's a cool speed.  But I guess it depends what year we're in.  Cool though, very cool.",
      "That's a cool speed.  But if you've just bought a 1.5 then I guess you'll be a little pissed.",
      "A good speed but what year is this?  I guess you've just gotta be pleased with a speed like this whatever "
      "the vintage.",
      "I guess it's time to upgrade.  I hear overclocking's cheap these days.  Give it a go!",
      "I guess it's time to upgrade.  I didn't think these CPUs were still alive",
  };
  for (int verdict = 1; verdict <= 5; ++verdict) EXPECT_EQ(VerdictText(verdict), expected[verdict - 1]);
  EXPECT_EQ(VerdictText(0), "");
  EXPECT_EQ(VerdictText(6), "");
}

TEST_F(SpeedResultTest, TheVerdictComesFromTheUnroundedRateWithStrictBounds) {
  struct Case {
    double mhz;
    const char* shown;
    int verdict;
  };
  // Pairs that look alike on screen but differ in verdict: 2000.01 and 2000.0 are both shown as
  // 2000.0 MHz, yet only the first is above the bound and gets verdict 1. A rate exactly on a
  // bound falls to the slower verdict, as 1500.0 and 750.0 show.
  const Case cases[] = {
      {3600.0, "3600.0 MHz", 1},  {2000.01, "2000.0 MHz", 1}, {2000.0, "2000.0 MHz", 2},
      {1999.96, "2000.0 MHz", 2}, {1500.04, "1500.0 MHz", 2}, {1500.0, "1500.0 MHz", 3},
      {1000.0, "1000.0 MHz", 4},  {750.04, "750.0 MHz", 4},   {750.0, "750.0 MHz", 5},
      {0.0, "0.0 MHz", 5},        {12000.0, "12000.0 MHz", 1}, {99.95, "100.0 MHz", 5},
  };
  for (const Case& c : cases) {
    result.SetSpeed(c.mhz);
    EXPECT_EQ(view.speed, c.shown) << c.mhz;
    EXPECT_EQ(view.verdict, VerdictText(c.verdict)) << c.mhz;
    EXPECT_EQ(VerdictFor(c.mhz), c.verdict) << c.mhz;
    // Compared exactly: the behaviour must keep the rate as given, not the rounded one it shows.
    EXPECT_EQ(result.MeasuredSpeed(), c.mhz);
  }
}

TEST_F(SpeedResultTest, TheSpeedUsesTheLocalesDecimalSeparatorAndNoGrouping) {
  // A comma for decimals and a dot for grouping, so 2400.46 must give 2400,5 and not 2.400,5.
  divir::SetNumberLocale({",", "."});
  result.SetSpeed(2400.46);
  EXPECT_EQ(view.speed, "2400,5 MHz");
  // This separator is two bytes long. The literal is split before the 0 because a hex escape takes
  // in every hex digit that follows it and would swallow that one.
  EXPECT_EQ(SpeedText(1234.0, "\xC2\xB7"), "1234\xC2\xB7" "0 MHz");
}

TEST_F(SpeedResultTest, FlashingStartsMaroonThenRedInLabelOrder) {
  EXPECT_TRUE(result.FlashPhase());
  EXPECT_TRUE(view.colours.empty()) << "no colour before the first tick";
  result.FlashTick();
  result.FlashTick();
  using enum FlashLabel;
  using enum FlashColour;
  // One tick colours all three labels and the colour changes between ticks, so two ticks give six
  // entries.
  const std::vector<std::pair<FlashLabel, FlashColour>> expected = {
      {Speed, Maroon}, {ArrowRight, Maroon}, {ArrowLeft, Maroon}, {Speed, Red}, {ArrowRight, Red}, {ArrowLeft, Red}};
  EXPECT_EQ(view.colours, expected);
}

TEST_F(SpeedResultTest, BannersSwapEveryTurnWithExactlyOneVisible) {
  EXPECT_TRUE(result.BannerVisible(Banner::First));
  EXPECT_FALSE(result.BannerVisible(Banner::Second));
  result.TurnBanners();
  // The comparison covers order as well as values: the banner going away is hidden before the
  // other is shown.
  EXPECT_EQ(view.banners, (std::vector<std::pair<Banner, bool>>{{Banner::First, false}, {Banner::Second, true}}));
  result.TurnBanners();
  EXPECT_TRUE(result.BannerVisible(Banner::First));
  EXPECT_FALSE(result.BannerVisible(Banner::Second));
}

TEST_F(SpeedResultTest, TheHandShowsOverTheBannersOnly) {
  struct Step {
    void (SpeedResultBehaviour::*event)();
    CursorNumber expected;
  };
  // An entry onto the banner comes before each way of leaving it, so the default cursor expected
  // next cannot be left over from an earlier step. The steps share one behaviour and must run in
  // this order.
  const Step steps[] = {
      {&SpeedResultBehaviour::PointerEntersBanner, kHandPointCursor},
      {&SpeedResultBehaviour::PointerLeavesBanner, kDefaultCursor},
      {&SpeedResultBehaviour::PointerEntersBanner, kHandPointCursor},
      {&SpeedResultBehaviour::PointerOverSurface, kDefaultCursor},
      {&SpeedResultBehaviour::PointerEntersBanner, kHandPointCursor},
      {&SpeedResultBehaviour::WindowHidden, kDefaultCursor},
  };
  for (const Step& step : steps) {
    (result.*step.event)();
    EXPECT_EQ(cursors.screen, step.expected);
  }
}

TEST_F(SpeedResultTest, TheSponsorLinkOpensTheBandwidthMeterAndCloseCloses) {
  result.OpenBandwidthMeter();
  EXPECT_EQ(opener.opened, std::vector<std::string>{std::string(SiteBaseUrl()) + "meter"});
  result.Close();
  EXPECT_EQ(view.closes, 1);
}

TEST_F(SpeedResultTest, SubmitOpensTheAddressOfTheFactsGatheredAtCreation) {
  // The fixture's leaf 1 value 0x0673 reads as family 6, model 7, stepping 3, and its 1500 MHz as
  // 1.5 Ghz.
  EXPECT_EQ(result.Facts(), (ScoreFacts{"001B213C4D5E", "Intel Pentium III", "Intel Corporation", "1.5 Ghz",
                                        "x86 Family 6 Model 7 Stepping 3"}));
  // The address carries a whole number, so 2401.5 is sent as speed=2402.
  result.SetSpeed(2401.5);
  // What the processor answers later changes nothing already gathered.
  machine->SetLeaf(0, 1, {0x0F29, 0, 0, 0});
  machine->SetNextUuid(std::nullopt);
  // The second call must open the very same address: submitting once uses nothing up.
  result.SubmitScore();
  result.SubmitScore();
  const std::string expected = std::string(SiteBaseUrl()) +
                               "korvex/addscore.php?macaddress=001B213C4D5E&speed=2402&cpudesc=Intel%20Pentium%20III"
                               "&vendor=Intel%20Corporation&speedpub=1.5%20Ghz"
                               "&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7";
  EXPECT_EQ(opener.opened, (std::vector<std::string>{expected, expected}));
}

TEST_F(SpeedResultTest, ACoreClockAddsItsLineAndChangesNothingElse) {
  EXPECT_TRUE(view.core_clock.empty()) << "no invariant counter on this machine: no line";
  RecordingResultView with_view;
  // Has a view of its own but shares the opener with `result`, so the addresses of both land in
  // one list, this one's first. The spread of 0.43 is shown as 0.4.
  SpeedResultBehaviour with_line{with_view, opener, cursors,
                                 [] { return std::optional<CoreClockFacts>({.mhz = 3150.2, .spread_pct = 0.43}); }};
  with_line.Prepare();
  EXPECT_EQ(with_view.core_clock, std::vector<std::string>{"Core clock under load: 3150.2 MHz \u00B10.4 % (the "
                                                           "time-stamp counter runs at a fixed rate)"});

  // The headline, verdict and score address stay the counter's.
  EXPECT_EQ(with_line.Facts(), result.Facts());
  // Both get the same 2096 MHz; the core clock of 3150.2 must not reach the speed or the verdict.
  with_line.SetSpeed(2096.0);
  result.SetSpeed(2096.0);
  EXPECT_EQ(with_view.speed, view.speed);
  EXPECT_EQ(with_view.verdict, view.verdict);
  with_line.SubmitScore();
  result.SubmitScore();
  // ASSERT ends the test here if an address is absent, because the next line indexes both.
  ASSERT_EQ(opener.opened.size(), 2U);
  EXPECT_EQ(opener.opened[0], opener.opened[1]);
}

TEST_F(SpeedResultTest, TheFactsComeFromTheSourceItIsGivenOnceWhenPrepared) {
  RecordingResultView given_view;
  int asked = 0;
  // The fourth argument supplies no core clock; the fifth supplies the facts and counts its calls,
  // which must be 0 after construction, 1 after Prepare and still 1 after two submissions.
  SpeedResultBehaviour given{given_view, opener, cursors, [] { return std::optional<CoreClockFacts>(); }, [&] {
                               ++asked;
                               return ScoreFacts{"0011223344AA", "Given CPU", "Given Vendor", "1.0 Ghz", "x86 Family 6"};
                             }};
  EXPECT_EQ(asked, 0);
  given.Prepare();
  given.SetSpeed(999.6);
  given.SubmitScore();
  given.SubmitScore();
  EXPECT_EQ(asked, 1);
  const std::string expected = std::string(SiteBaseUrl()) +
                               "korvex/addscore.php?macaddress=0011223344AA&speed=1000&cpudesc=Given%20CPU"
                               "&vendor=Given%20Vendor&speedpub=1.0%20Ghz&family=x86%20Family%206&ver=2.7";
  EXPECT_EQ(opener.opened, (std::vector<std::string>{expected, expected}));
}

// The spread always; the rated share and the virtual machine where known,
// in place of the note on the counter, so that the line stays short.
TEST(CoreClockText, SaysTheSpreadAndWhatIsKnownOfTheRatedClockAndTheMachine) {
  struct Case {
    CoreClockFacts facts;
    const char* separator;
    const char* text;
  };
  // The values sit on or near rounding ties. With one decimal, 3150.25 and 1.25 are exact ties and
  // go to the even digit, 3150.2 and 1.2, while 0.05 is stored slightly above its written value
  // and gives 0.1. The rated share of 92.5 goes up to 93, so it does not follow the tie-to-even
  // rule.
  const Case cases[] = {
      {{.mhz = 3150.25, .spread_pct = 0.449}, ",", "Core clock under load: 3150,2 MHz \u00B10,4 % (the time-stamp counter runs at a fixed rate)"},
      {{.mhz = 4320.0, .spread_pct = 1.25, .rated_pct = 120.0}, ".", "Core clock under load: 4320.0 MHz \u00B11.2 %, 120 % of rated"},
      {{.mhz = 2596.1, .spread_pct = 3.0, .virtual_machine = true}, ".",
       "Core clock under load: 2596.1 MHz \u00B13.0 %, in a virtual machine"},
      {{.mhz = 3312.4, .spread_pct = 0.05, .rated_pct = 92.5, .virtual_machine = true}, ",",
       "Core clock under load: 3312,4 MHz \u00B10,1 %, 93 % of rated, in a virtual machine"},
  };
  for (const Case& c : cases) EXPECT_EQ(CoreClockText(c.facts, c.separator), c.text);
}

TEST(CoreClockOfInvariantProcessor, AReplayedProcessorGivesNoLineInvariantOrNot) {
  // Bit 8 of the last register of leaf 0x80000007 marks an invariant time-stamp counter, so 0x000
  // is a processor without one and 0x100 one with it. Leaf 0x80000000 names 0x80000007 as the
  // highest extended leaf, which makes the flag readable.
  for (const std::uint32_t power_management : {0x000U, 0x100U}) {
    test::SimulatedMachineScope machine(test::DumpOf({{{0, test::VendorLeaf("AuthenticAMD", 1)},
                                                       {0x80000000, {0x80000007, 0, 0, 0}},
                                                       {0x80000007, {0, 0, 0, power_management}}}}));
    EXPECT_FALSE(CoreClockOfInvariantProcessor().has_value()) << power_management;
  }
}

}  // namespace
}  // namespace korvex::app
