/*
 * Builds the result window from Form's controls at fixed pixel positions and joins it to
 * behaviour_, which decides what they show. Control runs both ways: clicks, timer ticks, mouse
 * moves and hiding go to behaviour_, and it answers through the view methods, which set texts,
 * colours and visibility on the controls whose pointers the builders stored. Those methods use the
 * pointers without a null check, so the builders have to run before anything calls them.
 */
#include "app/win32/tfm_speed_result.h"

#include <utility>

#include "app/win32/tfm_main.h"

namespace korvex::win32 {
namespace {

// Centred controls take their left edge from this width by integer division, which drops the half
// pixel: (508 - 221) / 2 gives 143 for the speed.
constexpr int kClientWidth = kResultClientSize.cx;
constexpr int kSpeedFontPixels = 19;
constexpr int kQuestionFontPixels = 13;
constexpr int kCoreClockFontPixels = 11;

}  // namespace

// behaviour_ is declared ahead of the control pointers, so it receives *this while they are still
// unset: its constructor may keep the view but must not call it. FormCreate stays after the
// builders for the same reason.
TfmSpeedResult::TfmSpeedResult(TfmMain& owner, app::CoreClockSource core_clock)
    : Form(owner.Handle(), kResultCaption, kResultClientSize, owner.Cursors()),
      behaviour_(*this, owner, owner.Cursors(), std::move(core_clock)) {
  BuildVerdict();
  BuildSpeedLine();
  BuildSubmission();
  BuildBanners();
  AddTimer(kTimerAd, app::kBannerIntervalMs, [this] { behaviour_.tmrAdTimer(); }).Enable(true);
  AddTimer(kTimerSpeed, app::kFlashIntervalMs, [this] { behaviour_.tmrSpeedTimer(); }).Enable(true);
  behaviour_.FormCreate();
}

void TfmSpeedResult::BuildVerdict() {
  // Border width 5 around the grey information panel, whose own border is a
  // single line with two pixels inside it.
  auto& top = Add<Panel>(Handle(), 0, Rect(0, 0, kClientWidth, 67), Border::None);
  auto& info = Add<Panel>(top.Handle(), kResultInfoPanel, Rect(5, 5, kClientWidth - 10, 57), Border::Single, kGray);
  Add<PictureBox>(info.Handle(), kResultLogo, Rect(8, 7, 54, 43), Picture(L"LOGO"));
  // The text given here stands until ShowVerdictText replaces it.
  lblTip = &Add<Label>(info.Handle(), kResultTip, Rect(74, 14, 361, 29), L"Subject:",
                       LabelStyle{.colour = kWhite, .wrap = true});
}

// The speed line leaves a row free under it for the core clock's line, which
// shows only where the behaviour gives it a text.
void TfmSpeedResult::BuildSpeedLine() {
  const FontSpec big{.pixels = kSpeedFontPixels, .bold = true};
  HWND form = Handle();
  // Right-aligned so that the arrows sit against the number. The label ends at 33 + 104 = 137, 6
  // pixels short of the speed at 143; on the other side the speed ends at 364 and the right arrow
  // starts at 370.
  lblArrowLeft = &Add<Label>(form, kResultArrowLeft, Rect(33, 72, 104, 26), L"<<<<<",
                             LabelStyle{.font = big, .align = Align::Right});
  lblSpeed = &Add<Label>(form, kResultSpeed, Rect((kClientWidth - 221) / 2, 72, 221, 26), L"",
                         LabelStyle{.font = big, .align = Align::Centre});
  lblArrowRight = &Add<Label>(form, kResultArrowRight, Rect(370, 72, 104, 26), L">>>>>", LabelStyle{.font = big});
  // Fits between the speed, which ends at 72 + 26 = 98, and the question at 114: this line covers
  // 99 to 113, so nothing has to move when it appears.
  lblCoreClock = &Add<Label>(form, kResultCoreClock, Rect(6, 99, kClientWidth - 12, 14), L"",
                             LabelStyle{.font = {.pixels = kCoreClockFontPixels}, .align = Align::Centre});
  lblCoreClock->SetVisible(false);
  Add<Label>(form, kResultQuestion, Rect(6, 114, kClientWidth - 12, 18),
             L"Have you got the hottest CPU speed on the block?",
             LabelStyle{.font = {.pixels = kQuestionFontPixels, .bold = true}, .colour = kRed, .align = Align::Centre});
  Add<Panel>(form, 0, Rect(6, 136, kClientWidth - 12, 2), Border::Lowered);
}

void TfmSpeedResult::BuildSubmission() {
  HWND form = Handle();
  Add<Label>(form, kResultScoreSubmit, Rect(14, 143, kClientWidth - 28, 30),
             L"Click the button below to see how your CPU compares in the worldwide CPU scores table. Also view other "
             L"people's scores and see if your CPU is hot... or not!",
             LabelStyle{.align = Align::Centre, .wrap = true});
  AddButton(form, kResultSubmitScore, L"&Submit My CPU Score", Rect((kClientWidth - 189) / 2, 176, 189, 46),
            {.bold = true}, [this] { behaviour_.btnSubmitScoreClick(); });
  Add<Panel>(form, 0, Rect(6, 230, kClientWidth - 12, 2), Border::Lowered);
}

void TfmSpeedResult::BuildBanners() {
  HWND form = Handle();
  auto& sponsor = Add<Label>(form, kResultSponsor, Rect(6, 237, kClientWidth - 12, 16),
                             L"Now you've checked your CPU, why not check your bandwidth? Click below ",
                             LabelStyle{.font = {.bold = true}, .colour = kBlue, .align = Align::Centre});
  sponsor.SetPointer({.click = [this] { behaviour_.imgAd1Click(); }});

  // Centred at (508 - 480) / 2 = 14, which puts the right edge at 494, in line with the Close
  // button's.
  auto& base = Add<Panel>(form, 0, Rect((kClientWidth - 480) / 2, 256, 480, 73), Border::None);
  auto& ad = Add<Panel>(base.Handle(), kResultAdPanel, Rect(5, 5, 470, 63), Border::Lowered);
  const RECT inside = Rect(1, 1, 468, 61);
  // Both pictures fill the same rectangle, one pixel inside the panel's edge, so they cover each
  // other and one of them has to be hidden; the first starts out shown.
  imgAd1 = &Add<PictureBox>(ad.Handle(), kResultAd1, inside, Picture(L"BANNER1"));
  imgAd2 = &Add<PictureBox>(ad.Handle(), kResultAd2, inside, Picture(L"BANNER2"));
  imgAd2->SetVisible(false);
  // Either banner may be the one under the mouse, so both get the same three handlers, whatever
  // number the handler's name carries.
  for (PictureBox* banner : {imgAd1, imgAd2}) {
    banner->SetPointer({.click = [this] { behaviour_.imgAd1Click(); },
                        .enter = [this] { behaviour_.imgAd2MouseEnter(); },
                        .leave = [this] { behaviour_.imgAd2MouseLeave(); }});
  }
  AddButton(form, kResultClose, L"&Close", Rect(kClientWidth - 14 - 80, 343, 80, 28), {},
            [this] { behaviour_.btnCloseClick(); });
}

void TfmSpeedResult::ShowSpeedText(const std::string& text) { lblSpeed->SetText(Wide(text)); }

void TfmSpeedResult::ShowVerdictText(std::string_view text) { lblTip->SetText(Wide(text)); }

// The text is set while the label is still hidden, so the line never appears blank. Nothing in
// this class hides it again.
void TfmSpeedResult::ShowCoreClockText(const std::string& text) {
  lblCoreClock->SetText(Wide(text));
  lblCoreClock->SetVisible(true);
}

// A label that is neither Speed nor ArrowRight counts as the left arrow, and a colour other than
// Red as maroon; a new enumerator would land there without a warning.
void TfmSpeedResult::SetLabelColour(app::FlashLabel label, app::FlashColour colour) {
  Label* target = label == app::FlashLabel::Speed        ? lblSpeed
                  : label == app::FlashLabel::ArrowRight ? lblArrowRight
                                                         : lblArrowLeft;
  target->SetColour(colour == app::FlashColour::Red ? kRed : kMaroon);
}

// Changes one banner and leaves the other as it is, so turning from one to the other takes two
// calls.
void TfmSpeedResult::SetBannerVisible(app::Banner banner, bool visible) {
  (banner == app::Banner::First ? imgAd1 : imgAd2)->SetVisible(visible);
}

void TfmSpeedResult::CloseWindow() { Close(); }

void TfmSpeedResult::OnMouseMove(POINT) { behaviour_.FormMouseMove(); }

void TfmSpeedResult::OnHide() { behaviour_.FormHide(); }

}  // namespace korvex::win32
