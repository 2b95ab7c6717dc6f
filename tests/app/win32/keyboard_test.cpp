// The keyboard on the main window: Tab visits the buttons in their order,
// the invisible donation button included; Space and Enter press the focused
// button; the & letters press theirs.

#include "app/behaviour/site.h"
#include "tests/app/win32/win32_window_test.h"

namespace korvex::test {
namespace {

using namespace win32;

class KeyboardTest : public Win32WindowTest {
 protected:
  HWND Button(int id) const { return Descendant(main_window->Handle(), id); }
};

TEST_F(KeyboardTest, TabVisitsTheButtonsInOrderAndComesRound) {
  ASSERT_EQ(GetFocus(), Button(kMainTestSpeed));
  for (int next : {kMainViewOnlineScores, kMainDonate, kMainClose, kMainTestSpeed}) {
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), Button(next)) << "expected button " << next;
  }
}

TEST_F(KeyboardTest, SpaceAndEnterPressTheInvisibleDonationButtonOnceTabReachesIt) {
  SetFocus(Button(kMainViewOnlineScores));
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), Button(kMainDonate));
  PressKey(VK_SPACE);
  PressKey(VK_RETURN);
  const std::string donation = app::SiteAddress(app::site_path::kDonation);
  EXPECT_EQ(opener.opened, (std::vector<std::string>{donation, donation}));
}

TEST_F(KeyboardTest, AcceleratorsPressTheirButtons) {
  PressAlt(L'v');
  EXPECT_EQ(opener.opened, std::vector<std::string>{app::SiteAddress(app::site_path::kScoreList)});
  PressAlt(L't');
  EXPECT_TRUE(main_window->Timer(kTimerCountdown)->Enabled());
  EXPECT_TRUE(main_window->Timer(kTimerAnimation)->Enabled());
}

}  // namespace
}  // namespace korvex::test
