// The three windows as Windows shows them: fixed single border with the
// system menu only, the exact client sizes, centred, captions, Tahoma 8 pt
// and the other fonts, every text fitting its place, and the hidden button
// below the client area.

#include <memory>
#include <optional>

#include "app/behaviour/site.h"
#include "app/win32/about_window.h"
#include "app/win32/screen_fit.h"
#include "app/win32/speed_result_window.h"
#include "tests/app/win32/win32_window_test.h"

namespace korvex::test {
namespace {

using namespace win32;

class WindowFramesTest : public Win32WindowTest {};

struct Expected {
  // Compared as the whole caption below, so a window text that merely starts this way fails.
  const wchar_t* caption_start;
  // In unscaled pixels; the test passes both numbers through Px before comparing them with the
  // real client area.
  SIZE client;
};

TEST_F(WindowFramesTest, FixedSingleBorderExactClientSizeCentredCaptionAndNothingClipped) {
  SpeedResultWindow result(*main_window, opener);
  AboutWindow about(*main_window, opener);
  const std::pair<HWND, Expected> windows[] = {
      {main_window->Handle(), {L"Korvex 2.7 - Copyright \u00A9 2004-2009 Quenwick Software", {401, 513}}},
      {result.Handle(), {L"Quenwick Soft Korvex Result", {508, 386}}},
      {about.Handle(), {L"About Korvex", {339, 304}}},
  };
  // The work area leaves out the taskbar, so the centre meant is that of the space left to
  // windows, not of the whole screen.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (const auto& [window, expected] : windows) {
    SCOPED_TRACE(testing::Message() << "window " << Utf8(expected.caption_start));
    EXPECT_EQ(WindowText(window), expected.caption_start);
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, Px(expected.client.cx));
    EXPECT_EQ(client.cy, Px(expected.client.cy));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    // WS_CAPTION is made of two style bits, so the masked value is compared with the full mask; a
    // check for nonzero would pass with only one of them set.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    RECT frame{};
    GetWindowRect(window, &frame);
    // Whole-number halving can lose a pixel: a frame 401 wide placed at 439 on a work area 1280
    // wide ends at 840, and (439 + 840) / 2 is 639 against 640.
    EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
    EXPECT_EQ(ClippedLabels(window), std::vector<std::wstring>{});
  }
  EXPECT_EQ(GetWindow(result.Handle(), GW_OWNER), main_window->Handle());
  EXPECT_EQ(GetWindow(about.Handle(), GW_OWNER), main_window->Handle());
}

TEST_F(WindowFramesTest, TheCoreClockLineShowsOnlyWithAClockAndFitsBetweenSpeedAndQuestion) {
  // The third argument supplies the clock facts; an empty optional means there is no clock to tell
  // of, and the label must then stay hidden.
  SpeedResultWindow without_line(*main_window, opener, [] { return std::optional<app::CoreClockFacts>(); });
  EXPECT_FALSE(ControlOf<Label>(without_line.Handle(), kResultCoreClock).Visible());

  // The longest line there is: every part of it, wide digits.
  SpeedResultWindow with_line(*main_window, opener, [] {
    // The rated share is printed as a whole percent, so 888.8 appears as 889 in the text expected
    // below, while the clock and the spread keep one decimal.
    return std::optional<app::CoreClockFacts>(
        {.mhz = 8888.8, .spread_pct = 88.8, .rated_pct = 888.8, .virtual_machine = true});
  });
  with_line.SetSpeed(8888.8);
  const HWND line = Descendant(with_line.Handle(), kResultCoreClock);
  EXPECT_TRUE(ControlOf<Label>(with_line.Handle(), kResultCoreClock).Visible());
  EXPECT_EQ(WindowText(line), L"Core clock under load: 8888.8 MHz \u00B188.8 %, 889 % of rated, in a virtual machine");
  EXPECT_EQ(ClippedLabels(with_line.Handle()), std::vector<std::wstring>{});
  const auto place = [&](int id) {
    RECT rect{};
    GetWindowRect(Descendant(with_line.Handle(), id), &rect);
    return rect;
  };
  // Both sides are screen coordinates. The bottom of a RECT is one past its last row, so equal
  // values mean that the controls touch without overlapping.
  EXPECT_LE(place(kResultSpeed).bottom, place(kResultCoreClock).top);
  EXPECT_LE(place(kResultCoreClock).bottom, place(kResultQuestion).top);
}

// A text wider than its label in the window font steps its font down until
// it fits, the label keeping its place; a text that fits gets the font back.
TEST_F(WindowFramesTest, ATextTooWideForItsLabelStepsItsFontDownUntilItFits) {
  constexpr int kLabel = 990;
  // A child of the main window, so that ClippedLabels on that window takes this label in as well.
  Label label(main_window->Handle(), kLabel, Rect(0, 0, 190, 14), L"Click here to view other people's CPU scores",
              StyleOf({}));
  // A negative lfHeight asks for a character height. At 96 dpi MulDiv(8, 96, 72) rounds 10.67 to
  // 11, so the wanted value is -11, and a smaller font such as -10 compares greater.
  const LONG wanted = -MulDiv(8, LayoutDpi(), 72);
  EXPECT_GT(FontOf(label.Handle()).lfHeight, wanted);  // smaller: closer to zero
  EXPECT_EQ(ClippedLabels(main_window->Handle()), std::vector<std::wstring>{});
  EXPECT_EQ(ClientSize(label.Handle()).cx, Px(190));
  label.SetText(L"Korvex");
  // The short text must bring back the full size, so a label may not go on from the font it was
  // last reduced to.
  EXPECT_EQ(FontOf(label.Handle()).lfHeight, wanted);
}

TEST_F(WindowFramesTest, ControlsCarryTheirCaptionsAndFonts) {
  SpeedResultWindow result(*main_window, opener);
  AboutWindow about(*main_window, opener);
  struct Row {
    HWND window;
    int id;
    const wchar_t* caption;
    bool bold;
    int pixels;  // 0: Tahoma 8 pt
  };
  const HWND m = main_window->Handle();
  const HWND r = result.Handle();
  const HWND a = about.Handle();
  // Kept in a named variable because its row holds only the pointer from c_str(), which must stay
  // valid until the loop has run.
  const std::wstring site = Wide(app::SiteBaseUrl());
  // Captions are compared raw, with the & of the accelerators and any trailing space. The speed
  // label is empty because no SetSpeed call comes before the check.
  const Row rows[] = {
      {m, kMainTestSpeed, L"&Test My Speed!", true, 0},
      {m, kMainViewOnlineScores, L"&View Online CPU Scores", false, 0},
      {m, kMainClose, L"&Close", false, 0},
      {m, kMainDonate, L"PayPal Donate", false, 0},
      {m, kMainTitle, L"Test the REAL speed of your CPU ", true, 0},
      {m, kMainTagline, L"Get the low-down on your processor speed here!", true, 0},
      {m, kMainChecklistHeading, L"Accurate speed testing ahead", true, 0},
      {m, kMainChecklistIntro, L"Please make sure that you:", false, 0},
      {m, kMainChecklistItem, L"- Close CPU intensive applications", false, 0},
      {m, kMainTestHint, L"Click here to start your speed test", true, 0},
      {m, kMainScoresHint, L"Click here to view other people's CPU scores", false, 0},
      {r, kResultSubmitScore, L"&Submit My CPU Score", true, 0},
      {r, kResultClose, L"&Close", false, 0},
      {r, kResultArrowLeft, L"<<<<<", true, 19},
      {r, kResultArrowRight, L">>>>>", true, 19},
      {r, kResultSpeed, L"", true, 19},
      {r, kResultQuestion, L"Have you got the hottest CPU speed on the block?", true, 13},
      {r, kResultBandwidthLink, L"Now you've checked your CPU, why not check your bandwidth? Click below ", true, 0},
      {a, kAboutTitle, L"Korvex by Quenwick Software", true, 0},
      {a, kAboutSiteLink, site.c_str(), true, 0},
      {a, kAboutVersion, L"version 2.7 (May 21st 2009)", false, 0},
      {a, kAboutNoCost, L"No cost to you: ", false, 0},
      {a, kAboutSponsorPlea, L"Please take 5 seconds to visit my sponsors who help support Korvex. ", false, 0},
      {a, kAboutAnotherTime, L"Another Time", false, 0},
      {a, kAboutThanks, L"Thank You!", true, 0},
      {a, kAboutDonateHint, L"You can also donate here -->>", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "control " << row.id);
    HWND control = Descendant(row.window, row.id);
    // Ends the whole test at the first missing control, since the text and font calls that follow
    // need a real handle.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(WindowText(control), row.caption);
    const LOGFONTW face = FontOf(control);
    EXPECT_STREQ(face.lfFaceName, L"Tahoma");
    EXPECT_EQ(face.lfHeight, row.pixels > 0 ? -Px(row.pixels) : -MulDiv(8, LayoutDpi(), 72));
    EXPECT_EQ(face.lfWeight, row.bold ? FW_BOLD : FW_NORMAL);
  }
}

TEST_F(WindowFramesTest, Button2LiesBelowTheClientAreaAndColoursAreAsNamed) {
  // The donation button is out of sight by its place alone: its top at 582 lies 69 unscaled pixels
  // below the edge of a client area 513 high. Tab still has to reach it, as the keyboard test
  // expects, so hiding or disabling it instead would break that.
  const RECT hidden = PlaceInWindow(Descendant(main_window->Handle(), kMainDonate));
  EXPECT_EQ(hidden.top, Px(582));
  EXPECT_GT(hidden.top, ClientSize(main_window->Handle()).cy);

  SpeedResultWindow result(*main_window, opener);
  // Read from the window as constructed, before any speed is set.
  EXPECT_EQ(ControlOf<Label>(result.Handle(), kResultVerdict).Colour(), kWhite);
  EXPECT_EQ(ControlOf<Label>(result.Handle(), kResultVerdict).Background(), kGray);
  EXPECT_EQ(ControlOf<Label>(result.Handle(), kResultQuestion).Colour(), kRed);
  EXPECT_EQ(ControlOf<Label>(result.Handle(), kResultBandwidthLink).Colour(), kBlue);
  const RECT bar = PlaceInWindow(Descendant(main_window->Handle(), kMainBar));
  EXPECT_EQ(bar.right - bar.left, Px(283));
  EXPECT_EQ(bar.bottom - bar.top, Px(38));
  EXPECT_EQ(ControlOf<PaintBox>(main_window->Handle(), kMainBar).Background(), kBlack);
}

}  // namespace
}  // namespace korvex::test
