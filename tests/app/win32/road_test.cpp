// The roads through the windows, driven by messages: the countdown on its
// two timers, the bar and the animation, the result window shown modally
// over the disabled main window with its own timers, the submission, and
// the two ways out of the program.

#include "app/behaviour/site.h"
#include "app/win32/about_window.h"
#include "app/win32/speed_result_window.h"
#include "tests/app/win32/win32_window_test.h"

namespace korvex::test {
namespace {

using namespace win32;

// Plays whole sessions by sending timer, click and close messages to the main window, so no test
// waits for real time to pass. Ten countdown ticks lead to the result window, and Close leads to
// About. Both appear modally inside the message that caused them, so WhenModalShown is armed
// beforehand, and its inspector must close the window to let that SendMessageW return. The `ran`
// flag then tells whether the inspector was called at all.
class RoadTest : public Win32WindowTest {
 protected:
  void Tick(UINT_PTR timer) { SendMessageW(main_window->Handle(), WM_TIMER, timer, 0); }
  HWND MainControl(int id) const { return Descendant(main_window->Handle(), id); }
};

// Coordinates go through Px, so callers give them in the same measure as BarWidth and not in
// device pixels.
COLORREF PixelOf(HWND control, int x, int y) {
  HDC dc = GetDC(control);
  const COLORREF colour = GetPixel(dc, Px(x), Px(y));
  ReleaseDC(control, dc);
  return colour;
}

TEST_F(RoadTest, TestButtonStartsBothTimersAndTicksFillTheBarAndTurnTheAnimation) {
  FormTimer& pass = *main_window->Timer(kTimerCountdown);
  FormTimer& anim = *main_window->Timer(kTimerAnimation);
  // Both timers exist from the start but stand idle, so a tick before the click would not be part
  // of a test.
  EXPECT_FALSE(pass.Enabled());
  EXPECT_FALSE(anim.Enabled());
  EXPECT_EQ(pass.IntervalMs(), 300u);
  EXPECT_EQ(anim.IntervalMs(), 180u);

  SendMessageW(MainControl(kMainTestSpeed), BM_CLICK, 0, 0);
  EXPECT_TRUE(pass.Enabled());
  EXPECT_TRUE(anim.Enabled());

  for (int tick = 0; tick < 5; ++tick) Tick(kTimerCountdown);
  EXPECT_EQ(main_window->Behaviour().BarWidth(), 141);
  HWND bar = MainControl(kMainBar);
  // After five of the ten ticks the bar is 141 wide: 140 lies just inside it and 142 just outside,
  // which pins the painted edge to the computed width.
  EXPECT_EQ(PixelOf(bar, 140, 19), kBlue);
  EXPECT_EQ(PixelOf(bar, 142, 19), kBlack);

  auto& smile = ControlOf<PictureBox>(main_window->Handle(), kMainAnimation);
  // The animation has two pictures in turn, so two ticks bring it back to where it began.
  EXPECT_EQ(smile.CurrentPicture(), Picture(L"SMILE0"));
  Tick(kTimerAnimation);
  EXPECT_EQ(smile.CurrentPicture(), Picture(L"SMILE1"));
  Tick(kTimerAnimation);
  EXPECT_EQ(smile.CurrentPicture(), Picture(L"SMILE0"));

  // Clicking again restarts the count; the bar keeps its width until the next tick.
  SendMessageW(MainControl(kMainTestSpeed), BM_CLICK, 0, 0);
  // The count and the bar part company here: the count is 0 at once while the width is still the
  // 141 of the fifth tick.
  EXPECT_EQ(main_window->Behaviour().TickCount(), 0);
  EXPECT_EQ(main_window->Behaviour().BarWidth(), 141);
}

TEST_F(RoadTest, TenthTickShowsTheResultModallyAndClosingItReturnsToTheIdleWindow) {
  SendMessageW(MainControl(kMainTestSpeed), BM_CLICK, 0, 0);
  HWND shown = nullptr;
  bool ran = false;
  // Everything about the open window is checked in this lambda, because by the time the tenth tick
  // returns the window is gone.
  WhenModalShown(
      [&](Form& modal) {
        shown = modal.Handle();
        EXPECT_EQ(WindowText(shown), kResultCaption);
        EXPECT_TRUE(IsWindowVisible(shown));
        EXPECT_FALSE(IsWindowEnabled(main_window->Handle()));
        // Both timers have to be off while the result is up; a countdown still running would go on
        // ticking behind it.
        EXPECT_FALSE(main_window->Timer(kTimerCountdown)->Enabled());
        EXPECT_FALSE(main_window->Timer(kTimerAnimation)->Enabled());
        EXPECT_EQ(WindowText(Descendant(shown, kResultSpeed)), L"2400.0 MHz");
        EXPECT_EQ(WindowText(Descendant(shown, kResultVerdict)), Wide(app::VerdictText(1)));

        FormTimer& flash = *modal.Timer(kTimerFlash);
        FormTimer& banners = *modal.Timer(kTimerBanners);
        EXPECT_TRUE(flash.Enabled());
        EXPECT_TRUE(banners.Enabled());
        EXPECT_EQ(flash.IntervalMs(), 500u);
        EXPECT_EQ(banners.IntervalMs(), 3000u);
        // One flash turns the speed and both arrows maroon and the next turns the speed red again,
        // so the two colours alternate.
        SendMessageW(shown, WM_TIMER, kTimerFlash, 0);
        for (int id : {kResultSpeed, kResultArrowLeft, kResultArrowRight}) {
          EXPECT_EQ(ControlOf<Label>(shown, id).Colour(), kMaroon);
        }
        SendMessageW(shown, WM_TIMER, kTimerFlash, 0);
        EXPECT_EQ(ControlOf<Label>(shown, kResultSpeed).Colour(), kRed);
        EXPECT_TRUE(IsWindowVisible(Descendant(shown, kResultBanner1)));
        SendMessageW(shown, WM_TIMER, kTimerBanners, 0);
        EXPECT_FALSE(IsWindowVisible(Descendant(shown, kResultBanner1)));
        EXPECT_TRUE(IsWindowVisible(Descendant(shown, kResultBanner2)));

        // The focus starts on Submit; Enter presses it, and every press opens the address again.
        EXPECT_EQ(GetFocus(), Descendant(shown, kResultSubmitScore));
        PressKey(VK_RETURN);
        SendMessageW(Descendant(shown, kResultSubmitScore), BM_CLICK, 0, 0);
        // Ends the modal display; the lines after the tick loop run only once this has happened.
        SendMessageW(Descendant(shown, kResultClose), BM_CLICK, 0, 0);
      },
      &ran);
  for (int tick = 0; tick < 10; ++tick) SendMessageW(main_window->Handle(), WM_TIMER, kTimerCountdown, 0);

  ASSERT_TRUE(ran);
  EXPECT_FALSE(IsWindow(shown)) << "the result window is released once closed";
  EXPECT_TRUE(IsWindowEnabled(main_window->Handle()));
  EXPECT_TRUE(IsWindowVisible(main_window->Handle()));
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0], opener.opened[1]);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // address must begin this way, and what follows the speed is left open. The speed is sent as
  // 2400, without the decimal and unit of the label's "2400.0 MHz".
  EXPECT_EQ(opener.opened[0].rfind(app::SiteAddress("korvex/addscore.php?macaddress=001B213C4D5E&speed=2400&"), 0),
            0u)
      << opener.opened[0];
  // Closing the result leads back to the main window and must not end the program.
  EXPECT_FALSE(QuitPosted());
}

TEST_F(RoadTest, CloseHidesTheMainWindowShowsAboutThenEndsTheProgram) {
  HWND shown = nullptr;
  bool ran = false;
  WhenModalShown(
      [&](Form& modal) {
        shown = modal.Handle();
        EXPECT_EQ(WindowText(shown), kAboutCaption);
        // The main window is already hidden when About appears, though it is destroyed only after
        // About closes.
        EXPECT_FALSE(IsWindowVisible(main_window->Handle()));
        EXPECT_EQ(GetFocus(), Descendant(shown, kAboutAnotherTime));
        SendMessageW(Descendant(shown, kAboutThanks), BM_CLICK, 0, 0);
      },
      &ran);
  // Returns after About has been shown and closed, so the checks below see the finished state.
  SendMessageW(MainControl(kMainClose), BM_CLICK, 0, 0);

  ASSERT_TRUE(ran);
  EXPECT_EQ(opener.opened, std::vector<std::string>{app::SiteAddress(app::site_path::kScoreListThanks)});
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(main_window->Handle(), nullptr) << "the main window is gone";
  EXPECT_TRUE(QuitPosted());
}

TEST_F(RoadTest, TitleBarCloseEndsTheProgramAtOnceWithoutAbout) {
  bool ran = false;
  // Expected not to run: it is there to catch an About window, and closes it so that a wrong turn
  // fails the test and does not hang it.
  WhenModalShown([](Form& modal) { modal.Close(); }, &ran);
  SendMessageW(main_window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(main_window->Handle(), nullptr);
  // Asked before the loop below, since that loop takes messages off the queue, WM_QUIT among them.
  EXPECT_TRUE(QuitPosted());
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // By now the waiting messages have been dispatched, so a modal window that came up late would
  // also have been noticed.
  EXPECT_FALSE(ran) << "no window was shown modally";
}

TEST_F(RoadTest, TitleBarCloseOfTheResultWindowEndsItsModalDisplay) {
  SendMessageW(MainControl(kMainTestSpeed), BM_CLICK, 0, 0);
  bool ran = false;
  // Sends WM_CLOSE, as the title bar does, and not a click on the Close button; this way out must
  // also enable the main window again.
  WhenModalShown([](Form& modal) { SendMessageW(modal.Handle(), WM_CLOSE, 0, 0); }, &ran);
  for (int tick = 0; tick < 10; ++tick) SendMessageW(main_window->Handle(), WM_TIMER, kTimerCountdown, 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(IsWindowEnabled(main_window->Handle()));
  // Leaving by the title bar submits nothing.
  EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
}  // namespace korvex::test
