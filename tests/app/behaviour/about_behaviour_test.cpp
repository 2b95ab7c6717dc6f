/*
 * Feeds pointer and click events to an AboutBehaviour built on a counting view, a recording opener
 * and recording cursors, then compares what those recorded. The two larger tests walk a table of
 * member function pointers against one object, so state carries over from row to row unless the
 * loop clears it.
 */
#include "app/behaviour/about_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/support/recorders.h"
#include "app/behaviour/site.h"

namespace korvex::app {
namespace {

class CountingAboutView final : public AboutView {
 public:
  void CloseWindow() override { ++closes; }
  int closes = 0;
};

class AboutBehaviourTest : public ::testing::Test {
 protected:
  CountingAboutView view;
  test::RecordingOpener opener;
  test::RecordingCursors cursors;
  AboutBehaviour about{view, opener, cursors};
};

TEST_F(AboutBehaviourTest, CreationRegistersTheHandCursorAsNumberTwelve) {
  about.RegisterHandCursor();
  EXPECT_EQ(cursors.registered, (std::vector<std::pair<CursorNumber, std::string>>{{12, "HANDCURSOR"}}));
}

TEST_F(AboutBehaviourTest, TheHandShowsOverTheGroupBoxAndTheLinksOnly) {
  struct Step {
    void (AboutBehaviour::*event)();
    CursorNumber expected;
  };
  // Hand and default alternate, so from the second step on an event that left the cursor alone
  // would fail against the value set before it.
  const Step steps[] = {
      {&AboutBehaviour::PointerOverSiteBox, kHandCursor},     {&AboutBehaviour::PointerOverSurface, kDefaultCursor},
      {&AboutBehaviour::PointerEntersLink, kHandCursor},   {&AboutBehaviour::PointerLeavesLink, kDefaultCursor},
      {&AboutBehaviour::PointerEntersLink, kHandCursor},   {&AboutBehaviour::WindowHidden, kDefaultCursor},
  };
  for (const Step& step : steps) {
    (about.*step.event)();
    EXPECT_EQ(cursors.screen, step.expected);
  }
}

TEST_F(AboutBehaviourTest, LinksOpenTheirPagesAndOnlyTheButtonsClose) {
  struct Case {
    const char* name;
    void (AboutBehaviour::*click)();
    const char* path;  // null: nothing opens
    bool closes;
  };
  const Case cases[] = {
      {"site link", &AboutBehaviour::OpenSite, "", false},
      {"donation picture", &AboutBehaviour::OpenDonationPage, "korvex/paypal.htm", false},
      {"Thank You!", &AboutBehaviour::ThankAndClose, "korvex/cpulist.php?v=ex", true},
      {"Another Time", &AboutBehaviour::Close, nullptr, true},
  };
  for (const Case& c : cases) {
    // The fixture lives through the whole loop, so both records are emptied to make the checks
    // below speak of this click alone.
    opener.opened.clear();
    view.closes = 0;
    (about.*c.click)();
    std::vector<std::string> expected;
    // A null path leaves the expected list empty, which proves that nothing was opened.
    if (c.path != nullptr) expected.push_back(std::string(SiteBaseUrl()) + c.path);
    EXPECT_EQ(opener.opened, expected) << c.name;
    EXPECT_EQ(view.closes, c.closes ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace korvex::app
