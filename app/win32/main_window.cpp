#include "app/win32/main_window.h"

#include "app/behaviour/control_names.h"
#include "app/behaviour/site.h"
#include "app/win32/about_window.h"
#include "app/win32/speed_result_window.h"

namespace korvex::win32 {
namespace {

constexpr int kBarLeft = 58;
constexpr int kBarTop = 120;
constexpr int kBarWidth = 285;
constexpr int kBarHeight = 40;
// Below the bottom edge of the client area: only the keyboard reaches it.
constexpr int kDonateButtonTop = 582;

std::wstring Caption() {
  return L"Korvex " + Wide(app::kVersionText) + L" - Copyright \u00A9 2004-2009 Quenwick Software";
}

int ClientWidth(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return Width(client);
}

}  // namespace

MainWindow::MainWindow(app::UrlOpener& opener, ApplicationCursors& cursors)
    : Form(nullptr, L"Korvex", kMainClientSize, cursors), opener_(opener), behaviour_(*this, opener) {
  BuildHeader();
  BuildProgress();
  BuildInstructions();
  BuildButtons();
  countdown_timer_ = &AddTimer(kTimerCountdown, app::kPassIntervalMs, [this] { behaviour_.CountdownTick(ClientWidth(bar_->Handle())); });
  animation_timer_ = &AddTimer(kTimerAnimation, app::kAnimIntervalMs, [this] { behaviour_.AnimationTick(); });
  // The caption names the product, its version and the maker.
  SetWindowTextW(Handle(), Caption().c_str());
}

void MainWindow::BuildHeader() {
  HWND form = Handle();
  Add<PictureBox>(form, kMainLogo, Rect(8, 6, 54, 43), Picture(L"LOGO")).SetAccessibleName(app::control_name::kLogo);
  Add<Label>(form, kMainProductName, Rect(4, 50, 62, 14), L"Korvex",
             LabelStyle{.font = {.points = 7, .bold = true}, .align = Align::Centre});
  auto& title = Add<Panel>(form, 0, Rect(70, 6, 323, 22), Border::Raised);
  Add<Label>(title.Handle(), kMainTitle, Rect(1, 1, 321, 20), L"Test the REAL speed of your CPU ",
             LabelStyle{.font = {.bold = true}, .align = Align::Centre});
  Add<Label>(form, kMainIntroduction, Rect(70, 32, 323, 56),
             L"Wouldn't it be nice to know how fast your processor really IS running?  Have you really just bought a "
             L"super-fast 8 Ghz Intel Core 2 Duo or AMD Phenom?  Or have you been sold a speedless imposter?",
             LabelStyle{.wrap = true, .middle = false});
  Add<Panel>(form, 0, Rect(6, 92, 389, 2), Border::Lowered);
}

void MainWindow::BuildProgress() {
  HWND form = Handle();
  Add<Label>(form, kMainTagline, Rect(6, 100, 389, 16), L"Get the low-down on your processor speed here!",
             LabelStyle{.font = {.bold = true}, .colour = kBlue, .align = Align::Centre});
  auto& bar = Add<Panel>(form, kMainBarPanel, Rect(kBarLeft, kBarTop, kBarWidth, kBarHeight), Border::Lowered, kBlack);
  bar_ = &Add<PaintBox>(bar.Handle(), kMainBar, Rect(1, 1, kBarWidth - 2, kBarHeight - 2),
                        [this](HDC canvas, const RECT& box) { PaintBar(canvas, box); });
  bar_->SetAccessibleName(app::control_name::kProgress);
  Add<ScaleLabel>(form, kMainScale, Rect(kBarLeft, kBarTop + kBarHeight + 1, kBarWidth, 13),
                  L"0                            25                               50                             75 "
                  L"                           100",
                  LabelStyle{.font = {.points = 7}});
  Add<Panel>(form, 0, Rect(6, 182, 389, 2), Border::Lowered);
}

void MainWindow::BuildInstructions() {
  HWND form = Handle();
  animation_frames_ = {Picture(L"SMILE0"), Picture(L"SMILE1")};
  animation_ = &Add<PictureBox>(form, kMainAnimation, Rect(14, 192, 54, 43), animation_frames_[0]);
  animation_->SetAccessibleName(app::control_name::kAnimation);
  Add<Label>(form, kMainExclusiveAccess, Rect(76, 190, 317, 48),
             L"Remember, for the most accurate speed test, I need exclusive access to your CPU.  So please close all "
             L"other applications.",
             LabelStyle{.wrap = true});
  Add<Panel>(form, 0, Rect(6, 244, 389, 2), Border::Lowered);

  auto& panel = Add<Panel>(form, 0, Rect(6, 262, 389, 118), Border::None);
  HWND inside = panel.Handle();
  Add<PictureBox>(inside, kMainInstructions, Rect(4, 8, 64, 64), Picture(L"INSTRUCTIONS"))
      .SetAccessibleName(app::control_name::kInstructions);
  Add<Label>(inside, kMainChecklistHeading, Rect(80, 4, 305, 16), L"Accurate speed testing ahead",
             LabelStyle{.font = {.bold = true}});
  Add<Label>(inside, kMainChecklistIntro, Rect(80, 22, 305, 16), L"Please make sure that you:", LabelStyle{});
  Add<Label>(inside, kMainChecklistItem, Rect(90, 38, 295, 16), L"- Close CPU intensive applications", LabelStyle{});
  Add<Label>(inside, kMainHowTo, Rect(80, 58, 305, 58),
             L"Click the \"Test My Speed\" button and wait just a short while.  You'll soon have the defacto, "
             L"definitive, numero uno result on your hard-working central processor.",
             LabelStyle{.wrap = true, .middle = false});
  Add<Panel>(form, 0, Rect(6, 384, 389, 2), Border::Lowered);
}

void MainWindow::BuildButtons() {
  HWND form = Handle();
  // Created in the order Tab visits them.
  AddButton(form, kMainTestSpeed, L"&Test My Speed!", Rect(12, 394, 160, 32), {.bold = true, .colour = kGreen},
            [this] { behaviour_.StartTest(); });
  AddButton(form, kMainViewOnlineScores, L"&View Online CPU Scores", Rect(12, 434, 160, 32), {},
            [this] { behaviour_.OpenScoreList(); });
  AddButton(form, kMainDonate, L"PayPal Donate", Rect(12, kDonateButtonTop, 100, 25), {},
            [this] { behaviour_.OpenDonationPage(); });
  AddButton(form, kMainClose, L"&Close", Rect(313, 482, 80, 25), {}, [this] { behaviour_.CloseThroughAbout(); });

  Add<Label>(form, 0, Rect(178, 394, 18, 32), L"<-", LabelStyle{.font = {.bold = true}, .colour = kRed});
  Add<Label>(form, kMainTestHint, Rect(198, 394, 195, 32), L"Click here to start your speed test",
             LabelStyle{.font = {.bold = true}, .colour = kRed, .wrap = true});
  Add<Label>(form, 0, Rect(178, 434, 18, 32), L"<-", LabelStyle{.font = {.bold = true}});
  Add<Label>(form, kMainScoresHint, Rect(198, 434, 195, 32), L"Click here to view other people's CPU scores",
             LabelStyle{.wrap = true});
  Add<Panel>(form, 0, Rect(6, 474, 389, 2), Border::Lowered);
}

MainWindow::~MainWindow() = default;

void MainWindow::Show() {
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
  SetFocus(FirstTabStop(Handle()));
}


void MainWindow::PaintBar(HDC canvas, const RECT& box) const {
  const RECT filled{0, 0, behaviour_.BarWidth(), box.bottom};
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(canvas, &filled, blue);
  DeleteObject(blue);
}

void MainWindow::EnablePassTimer(bool enabled) { countdown_timer_->Enable(enabled); }

void MainWindow::EnableAnimTimer(bool enabled) { animation_timer_->Enable(enabled); }

void MainWindow::RepaintBar() { bar_->RepaintNow(); }

void MainWindow::ShowSmileFrame(int frame) { animation_->SetPicture(animation_frames_[frame == 0 ? 0 : 1]); }

void MainWindow::OpenResult() { result_ = std::make_unique<SpeedResultWindow>(*this, opener_); }

void MainWindow::ShowResult(double mhz) {
  result_->SetSpeed(mhz);
  result_->ShowModal();
  result_.reset();
}

void MainWindow::HideWindow() { ShowWindow(Handle(), SW_HIDE); }

void MainWindow::RunAbout() {
  AboutWindow about(*this, opener_);
  about.ShowModal();
}

void MainWindow::CloseWindow() { Close(); }

// However it closes, by Close or by its title bar, the program ends.
void MainWindow::OnDestroy() {
  countdown_timer_->Enable(false);
  animation_timer_->Enable(false);
  PostQuitMessage(0);
}

}  // namespace korvex::win32
