// An address the shell refuses (no browser, no handler for http): a small
// window over the window in use says so and shows the address in a read-only
// box, from which it can be copied.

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

  UnopenedAddressBox notice{cursors};
  app::NoticingOpener noticing{opener, notice};
};

TEST_F(UnopenedAddressTest, ARefusedAddressIsShownReadyToCopyOverTheActiveWindow) {
  SetActiveWindow(main_window->Handle());
  bool ran = false;
  WhenModalShown(
      [&](Form& modal) {
        const HWND shown = modal.Handle();
        EXPECT_EQ(WindowText(shown), L"Korvex: the address did not open");
        EXPECT_EQ(GetWindow(shown, GW_OWNER), main_window->Handle());
        EXPECT_FALSE(IsWindowEnabled(main_window->Handle()));
        EXPECT_NE(WindowText(Descendant(shown, kUnopenedSentence)).find(L"could not open"), std::wstring::npos);
        HWND address = Descendant(shown, kUnopenedAddress);
        EXPECT_EQ(Utf8(WindowText(address)), app::SiteAddress(app::site_path::kScoreList));
        EXPECT_NE(GetWindowLongPtrW(address, GWL_STYLE) & ES_READONLY, 0);
        EXPECT_EQ(ClippedLabels(shown), std::vector<std::wstring>{});

        // OK has the focus; Tab selects the whole address; Escape dismisses.
        EXPECT_EQ(GetFocus(), Descendant(shown, kUnopenedOk));
        PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), address);
        DWORD from = 1;
        DWORD to = 0;
        SendMessageW(address, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, static_cast<DWORD>(GetWindowTextLengthW(address)));
        PressKey(VK_ESCAPE);
      },
      &ran);
  SendMessageW(Descendant(main_window->Handle(), kMainViewOnlineScores), BM_CLICK, 0, 0);

  ASSERT_TRUE(ran) << "no notice was shown";
  EXPECT_EQ(opener.opened, std::vector<std::string>{app::SiteAddress(app::site_path::kScoreList)});
  EXPECT_TRUE(IsWindowEnabled(main_window->Handle()));
}

}  // namespace
}  // namespace korvex::test
