// An address the shell refuses (no browser, no handler for http): a message
// box over the window in use says so and carries the address in its text.

#include "app/behaviour/site.h"
#include "app/win32/unopened_address_box.h"
#include "tests/app/win32/win32_window_test.h"

namespace korvex::test {
namespace {

using namespace win32;

class UnopenedAddressTest : public Win32WindowTest {
 protected:
  void SetUp() override {
    Win32WindowTest::SetUp();
    if (IsSkipped()) return;
    opener.opens = false;
    main_window.emplace(noticing, cursors);
    main_window->Show();
  }

  UnopenedAddressBox notice;
  app::NoticingOpener noticing{opener, notice};
};

TEST_F(UnopenedAddressTest, ARefusedAddressIsShownInAMessageBoxOverTheActiveWindow) {
  SetActiveWindow(main_window->Handle());
  std::wstring caption;
  std::wstring texts;
  HWND owner = nullptr;
  bool ran = false;
  WhenMessageBoxShown(
      [&](HWND box) {
        caption = WindowText(box);
        texts = ChildTexts(box);
        owner = GetWindow(box, GW_OWNER);
        SendMessageW(box, WM_COMMAND, IDOK, 0);
      },
      &ran);
  SendMessageW(Descendant(main_window->Handle(), kMainViewOnlineScores), BM_CLICK, 0, 0);

  ASSERT_TRUE(ran) << "no message box was shown";
  const std::string address = app::SiteAddress(app::site_path::kScoreList);
  EXPECT_EQ(opener.opened, std::vector<std::string>{address});
  EXPECT_EQ(caption, L"Korvex: the address did not open");
  EXPECT_NE(texts.find(L"\n\n" + Wide(address)), std::wstring::npos) << Utf8(texts);
  EXPECT_EQ(owner, main_window->Handle());
  EXPECT_TRUE(IsWindowEnabled(main_window->Handle()));
}

}  // namespace
}  // namespace korvex::test
