#include "app/win32/speed_result_window.h"

#include <utility>

#include "app/behaviour/control_names.h"
#include "app/win32/main_window.h"

namespace korvex::win32 {
namespace {

constexpr int kClientWidth = kResultClientSize.cx;
constexpr int kSpeedFontPixels = 19;
constexpr int kQuestionFontPixels = 13;
constexpr int kCoreClockFontPixels = 11;

}  // namespace

SpeedResultWindow::SpeedResultWindow(MainWindow& owner, app::UrlOpener& opener, app::CoreClockSource core_clock)
    : Form(owner.Handle(), kResultCaption, kResultClientSize, owner.Cursors()),
      behaviour_(*this, opener, owner.Cursors(), std::move(core_clock)) {
  BuildVerdict();
  BuildSpeedLine();
  BuildSubmission();
  BuildBanners();
  AddTimer(kTimerBanners, app::kBannerIntervalMs, [this] { behaviour_.TurnBanners(); }).Enable(true);
  AddTimer(kTimerFlash, app::kFlashIntervalMs, [this] { behaviour_.FlashTick(); }).Enable(true);
  behaviour_.Prepare();
}

void SpeedResultWindow::BuildVerdict() {
  // Border width 5 around the grey information panel, whose own border is a
  // single line with two pixels inside it.
  auto& top = Add<Panel>(Handle(), 0, Rect(0, 0, kClientWidth, 67), Border::None);
  auto& info = Add<Panel>(top.Handle(), kResultInfoPanel, Rect(5, 5, kClientWidth - 10, 57), Border::Single, kGray);
  Add<PictureBox>(info.Handle(), kResultLogo, Rect(8, 7, 54, 43), Picture(L"LOGO"))
      .SetAccessibleName(app::control_name::kLogo);
  verdict_ = &Add<Label>(info.Handle(), kResultVerdict, Rect(74, 14, 361, 29), L"Subject:",
                       LabelStyle{.colour = kWhite, .wrap = true});
}

// The speed line leaves a row free under it for the core clock's line, which
// shows only where the behaviour gives it a text.
void SpeedResultWindow::BuildSpeedLine() {
  const FontSpec big{.pixels = kSpeedFontPixels, .bold = true};
  HWND form = Handle();
  arrow_left_ = &Add<Label>(form, kResultArrowLeft, Rect(33, 72, 104, 26), L"<<<<<",
                             LabelStyle{.font = big, .align = Align::Right});
  speed_ = &Add<Label>(form, kResultSpeed, Rect((kClientWidth - 221) / 2, 72, 221, 26), L"",
                         LabelStyle{.font = big, .align = Align::Centre});
  arrow_right_ = &Add<Label>(form, kResultArrowRight, Rect(370, 72, 104, 26), L">>>>>", LabelStyle{.font = big});
  core_clock_line_ = &Add<Label>(form, kResultCoreClock, Rect(6, 99, kClientWidth - 12, 14), L"",
                             LabelStyle{.font = {.pixels = kCoreClockFontPixels}, .align = Align::Centre});
  core_clock_line_->SetVisible(false);
  Add<Label>(form, kResultQuestion, Rect(6, 114, kClientWidth - 12, 18),
             L"Have you got the hottest CPU speed on the block?",
             LabelStyle{.font = {.pixels = kQuestionFontPixels, .bold = true}, .colour = kRed, .align = Align::Centre});
  Add<Panel>(form, 0, Rect(6, 136, kClientWidth - 12, 2), Border::Lowered);
}

void SpeedResultWindow::BuildSubmission() {
  HWND form = Handle();
  Add<Label>(form, kResultSubmitHint, Rect(14, 143, kClientWidth - 28, 30),
             L"Click the button below to see how your CPU compares in the worldwide CPU scores table. Also view other "
             L"people's scores and see if your CPU is hot... or not!",
             LabelStyle{.align = Align::Centre, .wrap = true});
  AddButton(form, kResultSubmitScore, L"&Submit My CPU Score", Rect((kClientWidth - 189) / 2, 176, 189, 46),
            {.bold = true}, [this] { behaviour_.SubmitScore(); });
  Add<Panel>(form, 0, Rect(6, 230, kClientWidth - 12, 2), Border::Lowered);
}

void SpeedResultWindow::BuildBanners() {
  HWND form = Handle();
  auto& sponsor = Add<Label>(form, kResultBandwidthLink, Rect(6, 237, kClientWidth - 12, 16),
                             L"Now you've checked your CPU, why not check your bandwidth? Click below ",
                             LabelStyle{.font = {.bold = true}, .colour = kBlue, .align = Align::Centre});
  sponsor.SetPointer({.click = [this] { behaviour_.OpenBandwidthMeter(); }});
  sponsor.SetKeyboardPress([this] { behaviour_.OpenBandwidthMeter(); });

  // The banners take turns, so the keyboard stops on what holds them, which
  // shows its focus around them.
  auto& base = Add<Panel>(form, kResultBannerBase, Rect((kClientWidth - 480) / 2, 256, 480, 73), Border::None);
  base.SetKeyboardPress([this] { behaviour_.OpenBandwidthMeter(); });
  base.SetAccessibleName(app::control_name::kBandwidthBanner);
  auto& ad = Add<Panel>(base.Handle(), kResultBannerPanel, Rect(5, 5, 470, 63), Border::Lowered);
  const RECT inside = Rect(1, 1, 468, 61);
  banner1_ = &Add<PictureBox>(ad.Handle(), kResultBanner1, inside, Picture(L"BANNER1"));
  banner2_ = &Add<PictureBox>(ad.Handle(), kResultBanner2, inside, Picture(L"BANNER2"));
  banner2_->SetVisible(false);
  for (PictureBox* banner : {banner1_, banner2_}) {
    banner->SetPointer({.click = [this] { behaviour_.OpenBandwidthMeter(); },
                        .enter = [this] { behaviour_.PointerEntersBanner(); },
                        .leave = [this] { behaviour_.PointerLeavesBanner(); }});
    banner->SetAccessibleName(app::control_name::kBandwidthBanner);
  }
  SetEscapeButton(AddButton(form, kResultClose, L"&Close", Rect(kClientWidth - 14 - 80, 343, 80, 28), {},
                            [this] { behaviour_.Close(); }));
  // The buttons first, as ever; then the controls that only the pointer reached.
  PlaceLastInTabOrder(sponsor.Handle());
  PlaceLastInTabOrder(base.Handle());
}

void SpeedResultWindow::ShowSpeedText(const std::string& text) { speed_->SetText(Wide(text)); }

void SpeedResultWindow::ShowVerdictText(std::string_view text) { verdict_->SetText(Wide(text)); }

void SpeedResultWindow::ShowCoreClockText(const std::string& text) {
  core_clock_line_->SetText(Wide(text));
  core_clock_line_->SetVisible(true);
}

void SpeedResultWindow::SetLabelColour(app::FlashLabel label, app::FlashColour colour) {
  Label* target = label == app::FlashLabel::Speed        ? speed_
                  : label == app::FlashLabel::ArrowRight ? arrow_right_
                                                         : arrow_left_;
  target->SetColour(colour == app::FlashColour::Red ? kRed : kMaroon);
}

void SpeedResultWindow::SetBannerVisible(app::Banner banner, bool visible) {
  (banner == app::Banner::First ? banner1_ : banner2_)->SetVisible(visible);
}

void SpeedResultWindow::CloseWindow() { Close(); }

void SpeedResultWindow::OnMouseMove(POINT) { behaviour_.PointerOverSurface(); }

void SpeedResultWindow::OnHide() { behaviour_.WindowHidden(); }

}  // namespace korvex::win32
