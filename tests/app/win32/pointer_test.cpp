// The pointer over the windows: the application-wide cursor that the hand
// resource and the banners set, what counts as the window's own surface, and
// the links behind pictures and texts.

#include "app/behaviour/site.h"
#include "app/win32/about_window.h"
#include "app/win32/speed_result_window.h"
#include "tests/app/win32/win32_window_test.h"

namespace korvex::test {
namespace {

using namespace win32;

// Sends mouse messages straight to controls and checks two results: the cursor number held in the
// shared table, and the cursor handle a window sets when Windows asks for it. MoveOver changes the
// first, CursorShownOver reads the second, and the real pointer stays where it is. Other tests ask
// controls for their hit-test answer and click the links to see which address reaches the
// recording opener.
class PointerTest : public Win32WindowTest {
 protected:
  // The cursor a window of the program shows when asked, as Windows asks.
  HCURSOR CursorShownOver(HWND window) {
    // Clears the cursor first, so that GetCursor returns what the window's answer set and not a
    // leftover from an earlier check.
    SetCursor(nullptr);
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  }
  void MoveOver(HWND window) { SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)); }
};

TEST_F(PointerTest, AboutRegistersTheHandResourceAndShowsItOverTheBoxTheLinkAndTheDonation) {
  AboutWindow about(*main_window, opener);
  // The lookup comes after the About window is built, because building it registers the hand. The
  // null check matters for later lines too: a null handle would equal a cursor that was never set.
  HCURSOR hand = cursors.Find(app::kHandCursor);
  ASSERT_NE(hand, nullptr) << "HANDCURSOR is a cursor resource of the program";
  const HWND form = about.Handle();

  MoveOver(Descendant(form, kAboutSiteBox));
  EXPECT_EQ(cursors.ScreenCursor(), app::kHandCursor);
  EXPECT_EQ(CursorShownOver(form), hand);
  MoveOver(form);
  EXPECT_EQ(cursors.ScreenCursor(), app::kDefaultCursor);

  // The plain texts inside the box are not the box: over them the hand goes.
  for (int text : {kAboutCopyright, kAboutVersion}) {
    // Puts the hand back before each text; otherwise the second pass would start from the default
    // cursor and prove nothing.
    MoveOver(Descendant(form, kAboutSiteBox));
    MoveOver(Descendant(form, text));
    EXPECT_EQ(cursors.ScreenCursor(), app::kDefaultCursor) << text;
  }

  for (int link : {kAboutSiteLink, kAboutDonate}) {
    MoveOver(Descendant(form, link));
    EXPECT_EQ(cursors.ScreenCursor(), app::kHandCursor) << link;
    // Here the hand goes when the pointer leaves the link, with no move over another control to
    // take it back.
    SendMessageW(Descendant(form, link), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(cursors.ScreenCursor(), app::kDefaultCursor) << link;
  }
  EXPECT_NE(CursorShownOver(form), hand);
}

TEST_F(PointerTest, PlainTextsLetThePointerThroughToWhatTheyLieOn) {
  AboutWindow about(*main_window, opener);
  const auto hit = [](HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // WM_NCHITTEST takes screen coordinates, hence the window rectangle; one pixel in from the
    // corner is inside the control.
    return SendMessageW(control, WM_NCHITTEST, 0, MAKELPARAM(place.left + 1, place.top + 1));
  };
  EXPECT_EQ(hit(Descendant(about.Handle(), kAboutNoCost)), HTTRANSPARENT);
  // Unlike the plain text above, this one keeps the pointer for itself: it lies in the site box
  // and has to receive the move that takes the hand away.
  EXPECT_EQ(hit(Descendant(about.Handle(), kAboutCopyright)), HTCLIENT);
  EXPECT_EQ(hit(Descendant(about.Handle(), kAboutSiteLink)), HTCLIENT);
  EXPECT_EQ(hit(Descendant(about.Handle(), kAboutSiteBox)), HTCLIENT);
  EXPECT_EQ(hit(Descendant(about.Handle(), kAboutDonate)), HTCLIENT);
}

TEST_F(PointerTest, BannersShowTheSystemHandAndTheWindowSurfaceTakesItBack) {
  SpeedResultWindow result(*main_window, opener);
  const HWND form = result.Handle();
  for (int banner : {kResultBanner1, kResultBanner2}) {
    MoveOver(Descendant(form, banner));
    EXPECT_EQ(cursors.ScreenCursor(), app::kHandPointCursor);
    // System cursors are shared, so loading the same one again gives an equal handle.
    EXPECT_EQ(CursorShownOver(form), LoadCursorW(nullptr, IDC_HAND));
    MoveOver(form);
    EXPECT_EQ(cursors.ScreenCursor(), app::kDefaultCursor);
  }
}

TEST_F(PointerTest, LinksBehindPicturesAndTextsOpenTheirAddresses) {
  SpeedResultWindow result(*main_window, opener);
  AboutWindow about(*main_window, opener);
  const std::pair<HWND, std::string_view> links[] = {
      {Descendant(result.Handle(), kResultBanner1), app::site_path::kBandwidthMeter},
      {Descendant(result.Handle(), kResultBandwidthLink), app::site_path::kBandwidthMeter},
      {Descendant(about.Handle(), kAboutSiteLink), ""},
      {Descendant(about.Handle(), kAboutDonate), app::site_path::kDonation},
  };
  for (const auto& [control, path] : links) {
    // Emptied for each link, so the comparison also shows that one click opens one address and no
    // more.
    opener.opened.clear();
    ClickControl(control);
    EXPECT_EQ(opener.opened, std::vector<std::string>{app::SiteAddress(path)});
  }
  opener.opened.clear();
  SendMessageW(Descendant(main_window->Handle(), kMainViewOnlineScores), BM_CLICK, 0, 0);
  EXPECT_EQ(opener.opened, std::vector<std::string>{app::SiteAddress(app::site_path::kScoreList)});
}

}  // namespace
}  // namespace korvex::test
