#include "app/qt/main_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "app/behaviour/control_names.h"
#include "app/qt/paint_box.h"
#include "app/qt/scale_label.h"
#include "app/behaviour/site.h"
#include "app/qt/about_window.h"
#include "app/qt/speed_result_window.h"
#include "app/qt/window_style.h"

namespace korvex::app {
namespace {

using style::LabelStyle;

constexpr QSize kClientSize(401, 513);
constexpr QRect kBarPanel(58, 120, 285, 40);
// Below the bottom edge of the client area: only the keyboard reaches it.
constexpr QRect kDonateButton(12, 582, 100, 25);

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QString Caption() {
  return QStringLiteral("Korvex %1 - Copyright \u00A9 2004-2009 Quenwick Software")
      .arg(QString::fromLatin1(kVersionText.data(), static_cast<qsizetype>(kVersionText.size())));
}

QTimer* MakeTimer(QObject* parent, const char* name, int interval_ms) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(interval_ms);
  return timer;
}

// An enabled timer keeps its rhythm: enabling it again does not restart it.
void Enable(QTimer& timer, bool enabled) {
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

  countdown_timer_ = MakeTimer(this, "tmrPass", kPassIntervalMs);
  animation_timer_ = MakeTimer(this, "tmrAnim", kAnimIntervalMs);
  connect(countdown_timer_, &QTimer::timeout, this, &MainWindow::CountdownTick);
  connect(animation_timer_, &QTimer::timeout, this, &MainWindow::AnimationTick);
  ShowCaption();
}

void MainWindow::BuildHeader() {
  style::MakePicture(this, "imgRAS", QStringLiteral(":/pictures/logo.png"), QRect(8, 6, 54, 43))
      ->setAccessibleName(Latin1(control_name::kLogo));
  style::MakeLabel(this, "lblOstrel", QStringLiteral("Korvex"), QRect(4, 50, 62, 14),
                   {.bold = true, .align = Qt::AlignCenter, .point_size = 7});
  QFrame* title = style::MakePanel(this, "pnlTitle", QRect(70, 6, 323, 22), QFrame::Raised, 1);
  style::MakeLabel(title, "lblAtivaBold", QStringLiteral("Test the REAL speed of your CPU "), QRect(1, 1, 321, 20),
                   {.bold = true, .align = Qt::AlignCenter});
  style::MakeLabel(this, "lblInfoa3",
                   QStringLiteral("Wouldn't it be nice to know how fast your processor really IS running?  Have "
                                  "you really just bought a super-fast 8 Ghz Intel Core 2 Duo or AMD Phenom?  Or "
                                  "have you been sold a speedless imposter?"),
                   QRect(70, 32, 323, 56), {.wrap = true, .align = Qt::AlignLeft | Qt::AlignTop});
  style::MakeSeparator(this, 6, 92, 389);
}

void MainWindow::BuildProgress() {
  style::MakeLabel(this, "lblSpeedTest", QStringLiteral("Get the low-down on your processor speed here!"),
                   QRect(6, 100, 389, 16), {.bold = true, .align = Qt::AlignCenter, .colour = style::kBlue});
  QFrame* bar = style::MakePanel(this, "pnlBar", kBarPanel, QFrame::Sunken, 1);
  style::SetBackground(*bar, style::kBlack);
  bar_ = new PaintBox(bar, [this](QPainter& canvas) { PaintBar(canvas); });
  bar_->setObjectName(QStringLiteral("pbDownload"));
  bar_->setAccessibleName(Latin1(control_name::kProgress));
  bar_->setGeometry(1, 1, kBarPanel.width() - 2, kBarPanel.height() - 2);
  style::MakeLabel<ScaleLabel>(
      this, "lblTicks",
      QStringLiteral("0                            25                               50                             75 "
                     "                           100"),
      QRect(kBarPanel.x(), kBarPanel.bottom() + 2, kBarPanel.width(), 13), {.point_size = 7});
  style::MakeSeparator(this, 6, 182, 389);
}

void MainWindow::BuildInstructions() {
  animation_frames_ = {QPixmap(QStringLiteral(":/pictures/smile0.png")), QPixmap(QStringLiteral(":/pictures/smile1.png"))};
  animation_ = style::MakePicture(this, "imgSmileDownload", {}, QRect(14, 192, 54, 43));
  animation_->setPixmap(animation_frames_[0]);
  animation_->setAccessibleName(Latin1(control_name::kAnimation));
  style::MakeLabel(this, "lblInfo",
                   QStringLiteral("Remember, for the most accurate speed test, I need exclusive access to your "
                                  "CPU.  So please close all other applications."),
                   QRect(76, 190, 317, 48), {.wrap = true});
  style::MakeSeparator(this, 6, 244, 389);

  QFrame* panel = style::MakePanel(this, "pnlInstructions", QRect(6, 262, 389, 118));
  style::MakePicture(panel, "imgInstructions", QStringLiteral(":/pictures/instructions.png"), QRect(4, 8, 64, 64))
      ->setAccessibleName(Latin1(control_name::kInstructions));
  style::MakeLabel(panel, "lblSmile", QStringLiteral("Accurate speed testing ahead"), QRect(80, 4, 305, 16),
                   {.bold = true});
  style::MakeLabel(panel, "lblWorksforall", QStringLiteral("Please make sure that you:"), QRect(80, 22, 305, 16));
  style::MakeLabel(panel, "lblTips", QStringLiteral("- Close CPU intensive applications"), QRect(90, 38, 295, 16));
  style::MakeLabel(panel, "lblInfo2",
                   QStringLiteral("Click the \"Test My Speed\" button and wait just a short while.  You'll soon have "
                                  "the defacto, definitive, numero uno result on your hard-working central "
                                  "processor."),
                   QRect(80, 58, 305, 58), {.wrap = true, .align = Qt::AlignLeft | Qt::AlignTop});
  style::MakeSeparator(this, 6, 384, 389);
}

void MainWindow::BuildButtons() {
  test_button_ = style::MakeButton(this, "btnTestSpeed", QStringLiteral("&Test My Speed!"), QRect(12, 394, 160, 32));
  test_button_->setFont(style::Bold(test_button_->font()));
  style::SetTextColour(*test_button_, style::kGreen);
  style::MakeLabel(this, "lblArrowTest", QStringLiteral("<-"), QRect(178, 394, 18, 32),
                   {.bold = true, .colour = style::kRed});
  style::MakeLabel(this, "lblInstructTestSpeed", QStringLiteral("Click here to start your speed test"),
                   QRect(198, 394, 195, 32), {.bold = true, .wrap = true, .colour = style::kRed});

  scores_button_ =
      style::MakeButton(this, "btnViewOnlineScores", QStringLiteral("&View Online CPU Scores"), QRect(12, 434, 160, 32));
  style::MakeLabel(this, "lblArrowScores", QStringLiteral("<-"), QRect(178, 434, 18, 32), {.bold = true});
  style::MakeLabel(this, "lblViewScores", QStringLiteral("Click here to view other people's CPU scores"),
                   QRect(198, 434, 195, 32), {.wrap = true});
  style::MakeSeparator(this, 6, 474, 389);

  close_button_ = style::MakeButton(this, "btnClose", QStringLiteral("&Close"), QRect(313, 482, 80, 25));
  donate_button_ = style::MakeButton(this, "Button2", QStringLiteral("PayPal Donate"), kDonateButton);

  connect(test_button_, &QPushButton::clicked, this, &MainWindow::StartTest);
  connect(scores_button_, &QPushButton::clicked, this, &MainWindow::OpenScoreList);
  connect(donate_button_, &QPushButton::clicked, this, &MainWindow::OpenDonationPage);
  connect(close_button_, &QPushButton::clicked, this, &MainWindow::CloseThroughAbout);

  const std::pair<QWidget*, std::string_view> names[] = {
      {test_button_, control_name::kTestSpeed},
      {scores_button_, control_name::kViewScores},
      {donate_button_, control_name::kDonate},
      {close_button_, control_name::kCloseProgram},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(Latin1(name));

  setTabOrder(test_button_, scores_button_);
  setTabOrder(scores_button_, donate_button_);
  setTabOrder(donate_button_, close_button_);
  test_button_->setFocus();
}

void MainWindow::ShowCaption() { setWindowTitle(Caption()); }



void MainWindow::CountdownTick() { behaviour_.CountdownTick(bar_->width()); }

void MainWindow::PaintBar(QPainter& canvas) {
  canvas.fillRect(QRect(0, 0, behaviour_.BarWidth(), bar_->height()), style::kBlue);
}

void MainWindow::EnablePassTimer(bool enabled) { Enable(*countdown_timer_, enabled); }

void MainWindow::EnableAnimTimer(bool enabled) { Enable(*animation_timer_, enabled); }

void MainWindow::RepaintBar() { bar_->repaint(); }

void MainWindow::ShowSmileFrame(int frame) {
  animation_->setPixmap(animation_frames_[frame == 0 ? 0 : 1]);
}

void MainWindow::OpenResult() { result_ = new SpeedResultWindow(*this, opener_); }

void MainWindow::ShowResult(double mhz) {
  result_->SetSpeed(mhz);
  result_->exec();
  result_->deleteLater();
  result_ = nullptr;
}

void MainWindow::HideWindow() { hide(); }

void MainWindow::RunAbout() {
  auto* about = new AboutWindow(*this, opener_);
  about->exec();
  about->deleteLater();
}

void MainWindow::CloseWindow() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  countdown_timer_->stop();
  animation_timer_->stop();
  event->accept();
  emit Closed();
}

}  // namespace korvex::app
