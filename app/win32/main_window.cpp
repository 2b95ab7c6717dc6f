/*
 * Connects the main window's controls and timers to behaviour_ in both directions. A click or a
 * timer tick calls into behaviour_, which answers through the MainView methods here, and these act
 * on the control and timer pointers kept while building. Those pointers refer to objects made
 * through Form's Add and AddTimer and are not deleted here. The result window has a set order of
 * calls: OpenResult first, then ShowResult, which also destroys it.
 */
#include "app/win32/main_window.h"

#include "app/behaviour/control_names.h"
#include "app/behaviour/main_window_description.h"
#include "app/behaviour/site.h"
#include "app/win32/about_window.h"
#include "app/win32/speed_result_window.h"

namespace korvex::win32 {
namespace {

namespace described = app::main_window;

std::wstring Caption() {
  return L"Korvex " + Wide(app::kVersionText) + L" - Copyright \u00A9 2004-2009 Quenwick Software";
}

int ClientWidth(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return Width(client);
}

}  // namespace

// behaviour_ receives this window before the control and timer pointers are set, so its
// constructor must not call back into the view. The Build methods fill in the controls, and the
// two timers are kept for the Enable methods to switch.
MainWindow::MainWindow(app::UrlOpener& opener, ApplicationCursors& cursors)
    : Form(nullptr, L"Korvex", kMainClientSize, cursors), opener_(opener), behaviour_(*this, opener) {
  BuildHeader();
  BuildProgress();
  BuildInstructions();
  BuildButtons();
  for (const app::layout::Box& rule : described::kRules) Add<Panel>(Handle(), 0, Rect(rule), Border::Lowered);
  // The width is read from the live control on each tick, so it is in screen pixels, the unit
  // PaintBar fills in.
  countdown_timer_ = &AddTimer(kTimerCountdown, app::kPassIntervalMs, [this] { behaviour_.CountdownTick(ClientWidth(bar_->Handle())); });
  animation_timer_ = &AddTimer(kTimerAnimation, app::kAnimIntervalMs, [this] { behaviour_.AnimationTick(); });
  // The caption names the product, its version and the maker.
  SetWindowTextW(Handle(), Caption().c_str());
}

void MainWindow::BuildHeader() {
  HWND form = Handle();
  Add<PictureBox>(form, kMainLogo, Rect(8, 6, 54, 43), Picture(L"LOGO")).SetAccessibleName(app::control_name::kLogo);
  auto& title = Add<Panel>(form, 0, Rect(described::kTitlePanel), Border::Raised);
  AddText(title.Handle(), described::TitleText());
}

void MainWindow::BuildProgress() {
  HWND form = Handle();
  const app::layout::Box& place = described::kBarPanel;
  auto& bar = Add<Panel>(form, kMainBarPanel, Rect(place), Border::Lowered, kBlack);
  // One layout pixel is left free on each side for the panel's lowered border, hence the width and
  // height less 2.
  bar_ = &Add<PaintBox>(bar.Handle(), kMainBar, Rect(1, 1, place.width - 2, place.height - 2),
                        [this](HDC canvas, const RECT& box) { PaintBar(canvas, box); });
  bar_->SetAccessibleName(app::control_name::kProgress);
  const app::layout::Text scale = described::ScaleText();
  Add<ScaleLabel>(form, scale.number, Rect(scale.box), Wide(scale.text), StyleOf(scale.style));
}

void MainWindow::BuildInstructions() {
  HWND form = Handle();
  // Both frames are fetched up front, so ShowSmileFrame only swaps handles. They belong to
  // Picture's table and are not deleted here.
  animation_frames_ = {Picture(L"SMILE0"), Picture(L"SMILE1")};
  animation_ = &Add<PictureBox>(form, kMainAnimation, Rect(14, 192, 54, 43), animation_frames_[0]);
  animation_->SetAccessibleName(app::control_name::kAnimation);

  auto& panel = Add<Panel>(form, 0, Rect(described::kInstructionsPanel), Border::None);
  HWND inside = panel.Handle();
  Add<PictureBox>(inside, kMainInstructions, Rect(4, 8, 64, 64), Picture(L"INSTRUCTIONS"))
      .SetAccessibleName(app::control_name::kInstructions);
  for (const app::layout::Text& text : described::ChecklistTexts()) AddText(inside, text);
}

void MainWindow::BuildButtons() {
  HWND form = Handle();
  AddButton(form, described::kTestSpeed, [this] { behaviour_.StartTest(); });
  AddButton(form, described::kViewScores, [this] { behaviour_.OpenScoreList(); });
  AddButton(form, described::kDonate, [this] { behaviour_.OpenDonationPage(); });
  AddButton(form, described::kClose, [this] { behaviour_.CloseThroughAbout(); });
  for (const app::layout::Text& text : described::WindowTexts()) AddText(form, text);
  SetTabOrder(described::kTabOrder);
}

// Defined here because the header only declares SpeedResultWindow, and destroying result_ needs
// the complete type.
MainWindow::~MainWindow() = default;

void MainWindow::Show() {
  ShowWindow(Handle(), SW_SHOW);
  // Paints at once instead of waiting for the message loop to deliver the first paint.
  UpdateWindow(Handle());
  SetFocus(FirstTabStop(Handle()));
}


// Fills from the left edge to the behaviour's current bar width. The brush is made for each paint
// and must be deleted each time, or every repaint would leak a GDI object.
void MainWindow::PaintBar(HDC canvas, const RECT& box) const {
  const RECT filled{0, 0, behaviour_.BarWidth(), box.bottom};
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(canvas, &filled, blue);
  DeleteObject(blue);
}

void MainWindow::EnablePassTimer(bool enabled) { countdown_timer_->Enable(enabled); }

void MainWindow::EnableAnimTimer(bool enabled) { animation_timer_->Enable(enabled); }

void MainWindow::RepaintBar() { bar_->RepaintNow(); }

// Any frame other than 0 shows the second picture, which keeps the index inside the array.
void MainWindow::ShowSmileFrame(int frame) { animation_->SetPicture(animation_frames_[frame == 0 ? 0 : 1]); }

void MainWindow::OpenResult() { result_ = std::make_unique<SpeedResultWindow>(*this, opener_); }

// Needs an earlier OpenResult, since result_ is used without a null check. The speed is set before
// the window is shown, and the window is destroyed once ShowModal returns.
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
  // Queues the quit message, with exit code 0, that ends the message loop.
  PostQuitMessage(0);
}

}  // namespace korvex::win32
