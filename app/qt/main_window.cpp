/*
 * Builds the main window from its toolkit-free description and passes timer ticks to behaviour_,
 * which is constructed with this window as its view. Progress goes round in a loop: a tick hands
 * over the bar's width, and painting reads the filled width back. A result takes two calls,
 * OpenResult and then ShowResult. Closing stops the timers and emits Closed, which the program
 * entry connects to quitting.
 */
#include "app/qt/main_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "app/behaviour/control_names.h"
#include "app/behaviour/main_window_description.h"
#include "app/qt/paint_box.h"
#include "app/qt/scale_label.h"
#include "app/behaviour/site.h"
#include "app/qt/about_window.h"
#include "app/qt/speed_result_window.h"
#include "app/qt/window_style.h"

namespace korvex::app {
namespace {

namespace described = main_window;

constexpr QSize kClientSize(described::kClient.width, described::kClient.height);

// A string_view need not end in a null character, so the length is passed along.
QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QString Caption() {
  return QStringLiteral("Korvex %1 - Copyright \u00A9 2004-2009 Quenwick Software")
      .arg(QString::fromLatin1(kVersionText.data(), static_cast<qsizetype>(kVersionText.size())));
}

// The parent owns the timer, which is returned stopped.
QTimer* MakeTimer(QObject* parent, const char* name, int interval_ms) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(interval_ms);
  return timer;
}

// An enabled timer keeps its rhythm: enabling it again does not restart it.
void Enable(QTimer& timer, bool enabled) {
  // Starting a running QTimer begins its interval anew, so repeated enabling could put the timeout
  // off again and again.
  if (!enabled) timer.stop();
  else if (!timer.isActive()) timer.start();
}

}  // namespace

MainWindow::MainWindow(UrlOpener& opener, CursorTable& cursors)
    : opener_(opener), cursors_(cursors), behaviour_(*this, opener) {
  setObjectName(QStringLiteral("fmMain"));
  style::MakeFixedWindow(*this, kClientSize);
  BuildHeader();
  BuildProgress();
  BuildInstructions();
  BuildButtons();
  for (const layout::Box& rule : described::kRules) style::MakeSeparator(this, rule.x, rule.y, rule.width);

  // Both timers stay idle until EnablePassTimer or EnableAnimTimer starts them.
  countdown_timer_ = MakeTimer(this, "tmrPass", kPassIntervalMs);
  animation_timer_ = MakeTimer(this, "tmrAnim", kAnimIntervalMs);
  connect(countdown_timer_, &QTimer::timeout, this, &MainWindow::CountdownTick);
  connect(animation_timer_, &QTimer::timeout, this, &MainWindow::AnimationTick);
  ShowCaption();
}

void MainWindow::BuildHeader() {
  style::MakePicture(this, "imgRAS", QStringLiteral(":/pictures/logo.png"), QRect(8, 6, 54, 43))
      ->setAccessibleName(Latin1(control_name::kLogo));
  for (const layout::Text& text : described::WindowTexts()) style::MakeText(this, text);
  QFrame* title = style::MakePanel(this, "pnlTitle", style::Rect(described::kTitlePanel), QFrame::Raised, 1);
  style::MakeText(title, described::TitleText());
}

void MainWindow::BuildProgress() {
  const QRect bar_panel = style::Rect(described::kBarPanel);
  QFrame* bar = style::MakePanel(this, "pnlBar", bar_panel, QFrame::Sunken, 1);
  style::SetBackground(*bar, style::kBlack);
  // The callback runs at paint time, so it draws the progress as it stands then.
  bar_ = new PaintBox(bar, [this](QPainter& canvas) { PaintBar(canvas); });
  bar_->setObjectName(QStringLiteral("pbDownload"));
  bar_->setAccessibleName(Latin1(control_name::kProgress));
  // Placed within the panel and inset by 1 pixel on each side, which leaves the sunken frame
  // visible. The width handed over on each tick is therefore the panel's less 2: a panel 200 wide
  // would give 198.
  bar_->setGeometry(1, 1, bar_panel.width() - 2, bar_panel.height() - 2);
  style::MakeText<ScaleLabel>(this, described::ScaleText());
}

void MainWindow::BuildInstructions() {
  // Both frames are loaded once here, so a change of frame only swaps pixmaps.
  animation_frames_ = {QPixmap(QStringLiteral(":/pictures/smile0.png")), QPixmap(QStringLiteral(":/pictures/smile1.png"))};
  animation_ = style::MakePicture(this, "imgSmileDownload", {}, QRect(14, 192, 54, 43));
  animation_->setPixmap(animation_frames_[0]);
  animation_->setAccessibleName(Latin1(control_name::kAnimation));

  QFrame* panel = style::MakePanel(this, "pnlInstructions", style::Rect(described::kInstructionsPanel));
  style::MakePicture(panel, "imgInstructions", QStringLiteral(":/pictures/instructions.png"), QRect(4, 8, 64, 64))
      ->setAccessibleName(Latin1(control_name::kInstructions));
  for (const layout::Text& text : described::ChecklistTexts()) style::MakeText(panel, text);
}

void MainWindow::BuildButtons() {
  test_button_ = style::MakeButton(this, described::kTestSpeed);
  scores_button_ = style::MakeButton(this, described::kViewScores);
  close_button_ = style::MakeButton(this, described::kClose);
  donate_button_ = style::MakeButton(this, described::kDonate);

  connect(test_button_, &QPushButton::clicked, this, &MainWindow::StartTest);
  connect(scores_button_, &QPushButton::clicked, this, &MainWindow::OpenScoreList);
  connect(donate_button_, &QPushButton::clicked, this, &MainWindow::OpenDonationPage);
  connect(close_button_, &QPushButton::clicked, this, &MainWindow::CloseThroughAbout);

  style::SetTabOrder(*this, described::kTabOrder);
  // The keyboard starts on the test button.
  test_button_->setFocus();
}

void MainWindow::ShowCaption() { setWindowTitle(Caption()); }



// The width is read on each tick, as the behaviour is told the size of the bar only through this
// argument.
void MainWindow::CountdownTick() { behaviour_.CountdownTick(bar_->width()); }

// Fills from the left edge only as far as the progress has come; a width of 0 draws nothing.
void MainWindow::PaintBar(QPainter& canvas) {
  canvas.fillRect(QRect(0, 0, behaviour_.BarWidth(), bar_->height()), style::kBlue);
}

void MainWindow::EnablePassTimer(bool enabled) { Enable(*countdown_timer_, enabled); }

void MainWindow::EnableAnimTimer(bool enabled) { Enable(*animation_timer_, enabled); }

// Paints before returning, where update() would wait for the event loop and could merge several
// steps into one.
void MainWindow::RepaintBar() { bar_->repaint(); }

void MainWindow::ShowSmileFrame(int frame) {
  // Any frame other than 0 shows the second picture, so the index stays inside the two-element
  // array.
  animation_->setPixmap(animation_frames_[frame == 0 ? 0 : 1]);
}

// Creates the window without showing it. ShowResult uses result_ as it finds it, so this call has
// to come first.
void MainWindow::OpenResult() { result_ = new SpeedResultWindow(*this, opener_); }

void MainWindow::ShowResult(double mhz) {
  result_->SetSpeed(mhz);
  // Blocks in an event loop of its own until the result window is closed; the speed is set
  // beforehand so that it is there when the window appears.
  result_->exec();
  // Deletion waits for the event loop, so events still being handled for the window don't meet a
  // destroyed object. Clearing the pointer keeps the old window from being used again.
  result_->deleteLater();
  result_ = nullptr;
}

void MainWindow::HideWindow() { hide(); }

// Returns only once the About window has been dismissed. This window is its parent, but the
// explicit deletion frees it without waiting for the parent to go.
void MainWindow::RunAbout() {
  auto* about = new AboutWindow(*this, opener_);
  about->exec();
  about->deleteLater();
}

// Qt sends the close event even to a hidden window, so this still reaches closeEvent after
// HideWindow.
void MainWindow::CloseWindow() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // No further tick should reach the behaviour once the window has closed.
  countdown_timer_->stop();
  animation_timer_->stop();
  event->accept();
  // The application doesn't quit with its last window, so this signal is what ends it. The program
  // entry connects it as queued, so quitting happens after this handler has returned.
  emit Closed();
}

}  // namespace korvex::app
