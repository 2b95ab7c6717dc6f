/*
 * Lays out the result window row by row and links it to behaviour_. Clicks, key presses, pointer
 * movement and two timers go into behaviour_, which changes the window through the SpeedResultView
 * methods at the end. Those methods use label and banner pointers without checking them, so the
 * Build methods must have run first. The vertical places come from kRows, so the rows share one
 * set of positions.
 */
#include "app/win32/speed_result_window.h"

#include <utility>

#include "app/behaviour/control_names.h"
#include "app/win32/main_window.h"

namespace korvex::win32 {
namespace {

namespace described = app::speed_result_window;

// The core clock line's room is kept, whether it shows or not.
constexpr const described::Rows& kRows = described::kRowsKeepingRoom;
// In unscaled layout pixels; Rect does the scaling, so scaling this as well would apply the factor
// twice.
constexpr int kClientWidth = kResultClientSize.cx;

}  // namespace

SpeedResultWindow::SpeedResultWindow(MainWindow& owner, app::UrlOpener& opener, app::CoreClockSource core_clock)
    : Form(owner.Handle(), kResultCaption, kResultClientSize, owner.Cursors()),
      behaviour_(*this, opener, owner.Cursors(), std::move(core_clock)) {
  BuildVerdict();
  BuildSpeedLine();
  BuildSubmission();
  BuildBanners();
  // Both timers are enabled as soon as they are made, so the banners and the flashing need no
  // later call to start.
  AddTimer(kTimerBanners, app::kBannerIntervalMs, [this] { behaviour_.TurnBanners(); }).Enable(true);
  AddTimer(kTimerFlash, app::kFlashIntervalMs, [this] { behaviour_.FlashTick(); }).Enable(true);
  // Comes last, when the labels and banners that the view methods change all exist.
  behaviour_.Prepare();
}

void SpeedResultWindow::BuildVerdict() {
  // Border width 5 around the grey information panel, whose own border is a
  // single line with two pixels inside it.
  auto& top = Add<Panel>(Handle(), 0, Rect(0, 0, kClientWidth, 67), Border::None);
  // The 5-pixel margin on both sides takes 10 from each dimension, so the height of 67 leaves 57.
  auto& info = Add<Panel>(top.Handle(), kResultInfoPanel, Rect(5, 5, kClientWidth - 10, 57), Border::Single, kGray);
  Add<PictureBox>(info.Handle(), kResultLogo, Rect(8, 7, 54, 43), Picture(L"LOGO"))
      .SetAccessibleName(app::control_name::kLogo);
  verdict_ = &AddText(info.Handle(), described::VerdictText());
}

// Makes every text in the description and keeps pointers to the four that change later, picked out
// by number. The description must include the core clock line, because its pointer is used right
// after the loop.
void SpeedResultWindow::BuildSpeedLine() {
  for (const app::layout::Text& text : described::WindowTexts(kRows)) {
    Label& made = AddText(Handle(), text);
    switch (text.number) {
      case described::kArrowLeftNumber: arrow_left_ = &made; break;
      case described::kSpeedNumber: speed_ = &made; break;
      case described::kArrowRightNumber: arrow_right_ = &made; break;
      case described::kCoreClockNumber: core_clock_line_ = &made; break;
      default: break;
    }
  }
  // Hidden until ShowCoreClockText gives it a text and shows it.
  core_clock_line_->SetVisible(false);
  Add<Panel>(Handle(), 0, Rect(6, kRows.first_rule, kClientWidth - 12, 2), Border::Lowered);
}

void SpeedResultWindow::BuildSubmission() {
  AddButton(Handle(), described::SubmitScoreButton(kRows), [this] { behaviour_.SubmitScore(); });
  Add<Panel>(Handle(), 0, Rect(6, kRows.second_rule, kClientWidth - 12, 2), Border::Lowered);
}

// Three boxes are nested: a base of 480 by 73 that takes the keyboard, a lowered panel of 470 by
// 63 set 5 pixels in, and the pictures of 468 by 61 inside its one-pixel border.
void SpeedResultWindow::BuildBanners() {
  HWND form = Handle();
  auto& sponsor = AddText(form, described::BandwidthLinkText(kRows));
  // The click and the key press are set separately and lead to the same action, so a change to one
  // belongs in the other.
  sponsor.SetPointer({.click = [this] { behaviour_.OpenBandwidthMeter(); }});
  sponsor.SetKeyboardPress([this] { behaviour_.OpenBandwidthMeter(); });

  // The banners take turns, so the keyboard stops on what holds them, which
  // shows its focus around them.
  auto& base =
      Add<Panel>(form, kResultBannerBase, Rect((kClientWidth - 480) / 2, kRows.banners_top, 480, 73), Border::None);
  base.SetKeyboardPress([this] { behaviour_.OpenBandwidthMeter(); });
  base.SetAccessibleName(app::control_name::kBandwidthBanner);
  auto& ad = Add<Panel>(base.Handle(), kResultBannerPanel, Rect(5, 5, 470, 63), Border::Lowered);
  const RECT inside = Rect(1, 1, 468, 61);
  banner1_ = &Add<PictureBox>(ad.Handle(), kResultBanner1, inside, Picture(L"BANNER1"));
  banner2_ = &Add<PictureBox>(ad.Handle(), kResultBanner2, inside, Picture(L"BANNER2"));
  // Both banners fill the same rectangle, so only one may start visible.
  banner2_->SetVisible(false);
  // Either banner can be the one showing, so both get the same handlers and the same accessible
  // name.
  for (PictureBox* banner : {banner1_, banner2_}) {
    banner->SetPointer({.click = [this] { behaviour_.OpenBandwidthMeter(); },
                        .enter = [this] { behaviour_.PointerEntersBanner(); },
                        .leave = [this] { behaviour_.PointerLeavesBanner(); }});
    banner->SetAccessibleName(app::control_name::kBandwidthBanner);
  }
  // The Close button also serves as the window's escape button.
  SetEscapeButton(AddButton(form, described::CloseButton(kRows), [this] { behaviour_.Close(); }));
  SetTabOrder(described::kTabOrder);
}

void SpeedResultWindow::ShowSpeedText(const std::string& text) { speed_->SetText(Wide(text)); }

void SpeedResultWindow::ShowVerdictText(std::string_view text) { verdict_->SetText(Wide(text)); }

void SpeedResultWindow::ShowCoreClockText(const std::string& text) {
  core_clock_line_->SetText(Wide(text));
  core_clock_line_->SetVisible(true);
}

// The last case is a fallback: a label that is neither the speed nor the right arrow means the
// left arrow, and a colour other than red means maroon.
void SpeedResultWindow::SetLabelColour(app::FlashLabel label, app::FlashColour colour) {
  Label* target = label == app::FlashLabel::Speed        ? speed_
                  : label == app::FlashLabel::ArrowRight ? arrow_right_
                                                         : arrow_left_;
  target->SetColour(colour == app::FlashColour::Red ? kRed : kMaroon);
}

// Changes one banner only; taking turns needs one call to hide a banner and another to show the
// other.
void SpeedResultWindow::SetBannerVisible(app::Banner banner, bool visible) {
  (banner == app::Banner::First ? banner1_ : banner2_)->SetVisible(visible);
}

void SpeedResultWindow::CloseWindow() { Close(); }

void SpeedResultWindow::OnMouseMove(POINT) { behaviour_.PointerOverSurface(); }

// Tells the behaviour that the window has gone from view, whichever way it was closed.
void SpeedResultWindow::OnHide() { behaviour_.WindowHidden(); }

}  // namespace korvex::win32
