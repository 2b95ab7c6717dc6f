// The keyboard in the result and About windows: after their buttons, Tab
// reaches every control that reacts to a click, which shows its focus and
// which Enter and Space press; Escape acts as the window's Close; and the
// controls that paint no text carry a name for screen readers.

#include <memory>

#include "app/behaviour/control_names.h"
#include "app/behaviour/site.h"
#include "app/win32/about_window.h"
#include "app/win32/speed_result_window.h"
#include "tests/app/win32/win32_window_test.h"

namespace korvex::test {
namespace {

using namespace win32;

// Describes each window once as data, a way to make it, its Tab order and its links with their
// pages, and runs the same keyboard tests over each description. ReachTest::Show turns a
// description into a visible window with the focus on its first control, and keys are then pressed
// as a user would. The window lives as long as the returned pointer, so each pass of a loop
// releases its own before the next is made. The last test builds both windows directly and reads
// the names of their controls.
struct Reach {
  const char* window;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  std::unique_ptr<Form> (*make)(MainWindow& owner, app::UrlOpener& opener);
  // Tab from the first control visits the rest and comes round to it.
  std::vector<int> tab_road;
  // The controls only the pointer reached before, and the page each opens.
  std::vector<std::pair<int, std::string_view>> presses;
};

// Each road begins and ends with the same control: five entries stand for four presses of Tab, the
// last of which comes back to the start.
const Reach kReaches[] = {
    {"result", [](MainWindow& owner, app::UrlOpener& opener) -> std::unique_ptr<Form> { return std::make_unique<SpeedResultWindow>(owner, opener); },
     {kResultSubmitScore, kResultClose, kResultBandwidthLink, kResultBannerBase, kResultSubmitScore},
     {{kResultBandwidthLink, app::site_path::kBandwidthMeter}, {kResultBannerBase, app::site_path::kBandwidthMeter}}},
    {"About", [](MainWindow& owner, app::UrlOpener& opener) -> std::unique_ptr<Form> { return std::make_unique<AboutWindow>(owner, opener); },
     {kAboutAnotherTime, kAboutThanks, kAboutSiteLink, kAboutDonate, kAboutAnotherTime},
     {{kAboutSiteLink, ""}, {kAboutDonate, app::site_path::kDonation}}},
};

class ReachTest : public Win32WindowTest {
 protected:
  std::unique_ptr<Form> Show(const Reach& reach) {
    std::unique_ptr<Form> form = reach.make(*main_window, opener);
    ShowWindow(form->Handle(), SW_SHOW);
    // The roads count from their first entry, so the focus is put there explicitly and not left to
    // the window's own choice.
    SetFocus(Descendant(form->Handle(), reach.tab_road.front()));
    return form;
  }
};

// Reads 24 pixels along y = 1, near the upper edge, as a sample to compare before and after a
// change of focus. UpdateWindow carries out any pending paint first; without it the row could
// still show the earlier state.
std::vector<COLORREF> TopRow(HWND control) {
  UpdateWindow(control);
  HDC dc = GetDC(control);
  std::vector<COLORREF> row;
  for (int x = 0; x < 24; ++x) row.push_back(GetPixel(dc, x, 1));
  ReleaseDC(control, dc);
  return row;
}

TEST_F(ReachTest, TabReachesTheLinksAfterTheButtonsAndComesRound) {
  for (const Reach& reach : kReaches) {
    const std::unique_ptr<Form> form = Show(reach);
    // Starts at 1 because entry 0 already holds the focus.
    for (std::size_t i = 1; i < reach.tab_road.size(); ++i) {
      PressKey(VK_TAB);
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), reach.tab_road[i]) << reach.window << ", step " << i;
    }
  }
}

TEST_F(ReachTest, EnterAndSpacePressAFocusedLinkWhichShowsItsFocus) {
  for (const Reach& reach : kReaches) {
    const std::unique_ptr<Form> form = Show(reach);
    for (const auto& [id, path] : reach.presses) {
      HWND control = Descendant(form->Handle(), id);
      // Moves the focus to the first button, so the link is unfocused when the row for comparison
      // is read.
      SetFocus(Descendant(form->Handle(), reach.tab_road.front()));
      const std::vector<COLORREF> without = TopRow(control);
      SetFocus(control);
      EXPECT_NE(TopRow(control), without) << reach.window << " " << id << " shows no focus";
      opener.opened.clear();
      PressKey(VK_RETURN);
      PressKey(VK_SPACE);
      const std::string page = app::SiteAddress(path);
      // Two equal entries mean that Enter and Space each opened the page once; a key that did
      // nothing or acted twice would change the count.
      EXPECT_EQ(opener.opened, (std::vector<std::string>{page, page})) << reach.window << " " << id;
      EXPECT_NE(form->Handle(), nullptr) << "a link leaves its window open";
    }
  }
}

TEST_F(ReachTest, EscapeActsAsTheWindowsClose) {
  for (const Reach& reach : kReaches) {
    const std::unique_ptr<Form> form = Show(reach);
    PressKey(VK_ESCAPE);
    // Closing clears the handle while the Form object stays alive, owned by `form`, so it can
    // still be asked.
    EXPECT_EQ(form->Handle(), nullptr) << "Escape left the " << reach.window << " window open";
    // The list is not emptied between passes, so it must stay empty for both windows: Escape
    // closes without opening a page.
    EXPECT_TRUE(opener.opened.empty());
  }
}

TEST_F(ReachTest, ControlsThatPaintNoTextAreNamedForScreenReaders) {
  SpeedResultWindow result(*main_window, opener);
  AboutWindow about(*main_window, opener);
  // The windows are built but not shown, as the names can be read without them being on screen.
  const std::pair<HWND, std::string_view> named[] = {
      {Descendant(main_window->Handle(), kMainLogo), app::control_name::kLogo},
      {Descendant(main_window->Handle(), kMainBar), app::control_name::kProgress},
      {Descendant(main_window->Handle(), kMainAnimation), app::control_name::kAnimation},
      {Descendant(main_window->Handle(), kMainInstructions), app::control_name::kInstructions},
      {Descendant(result.Handle(), kResultLogo), app::control_name::kLogo},
      {Descendant(result.Handle(), kResultBannerBase), app::control_name::kBandwidthBanner},
      {Descendant(result.Handle(), kResultBanner1), app::control_name::kBandwidthBanner},
      {Descendant(result.Handle(), kResultBanner2), app::control_name::kBandwidthBanner},
      {Descendant(about.Handle(), kAboutLogo), app::control_name::kLogo},
      {Descendant(about.Handle(), kAboutDonate), app::control_name::kDonate},
  };
  // Window text is wide, so it is converted to UTF-8 to compare with the names.
  for (const auto& [control, name] : named) EXPECT_EQ(Utf8(WindowText(control)), name);
}

}  // namespace
}  // namespace korvex::test
