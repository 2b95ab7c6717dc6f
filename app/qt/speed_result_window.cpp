#include "app/qt/speed_result_window.h"

#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/behaviour/control_names.h"
#include "app/qt/default_cursor_events.h"
#include "app/qt/hot_label.h"
#include "app/qt/main_window.h"
#include "app/qt/window_style.h"

namespace korvex::app {
namespace {

constexpr QSize kClientSize(508, 386);

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
constexpr int kSpeedFontPixels = 19;
constexpr int kQuestionFontPixels = 13;
constexpr int kCoreClockFontPixels = 11;
// The speed line and the question under it; with the core clock line the
// speed moves up and the question down, within the same room.
constexpr int kSpeedTop = 78;
constexpr int kSpeedHeight = 30;
constexpr int kQuestionTop = 112;
constexpr int kSpeedTopWithCoreClock = 72;
constexpr int kSpeedHeightWithCoreClock = 28;
constexpr QRect kCoreClockLine(6, 100, 496, 15);
constexpr int kQuestionTopWithCoreClock = 117;

}  // namespace

SpeedResultWindow::SpeedResultWindow(MainWindow& owner, UrlOpener& opener, CoreClockSource core_clock)
    : QDialog(&owner), behaviour_(*this, opener, owner.Cursors(), std::move(core_clock)) {
  setObjectName(QStringLiteral("fmSpeedResult"));
  style::MakeFixedWindow(*this, kClientSize);
  setWindowTitle(QStringLiteral("Quenwick Soft Korvex Result"));
  setMouseTracking(true);
  new DefaultCursorEvents(*this, behaviour_);
  BuildVerdict();
  BuildSpeedLine();
  BuildSubmission();
  BuildBanners();

  banner_timer_ = new QTimer(this);
  banner_timer_->setObjectName(QStringLiteral("tmrAd"));
  banner_timer_->setInterval(kBannerIntervalMs);
  flash_timer_ = new QTimer(this);
  flash_timer_->setObjectName(QStringLiteral("tmrSpeed"));
  flash_timer_->setInterval(kFlashIntervalMs);
  connect(banner_timer_, &QTimer::timeout, this, &SpeedResultWindow::TurnBanners);
  connect(flash_timer_, &QTimer::timeout, this, &SpeedResultWindow::FlashTick);
  banner_timer_->start();
  flash_timer_->start();
  Prepare();
}

void SpeedResultWindow::BuildVerdict() {
  QFrame* top = style::MakePanel(this, "pnlTop", QRect(0, 0, kClientSize.width(), 67));
  // Border width 5 around the grey information panel, whose own border is a
  // single line with two pixels inside it.
  QFrame* info = style::MakePanel(top, "pnlInfo", QRect(5, 5, kClientSize.width() - 10, 57));
  info->setFrameStyle(QFrame::Box | QFrame::Plain);
  style::SetBackground(*info, style::kGray);
  style::MakePicture(info, "imgOstrel", QStringLiteral(":/pictures/logo.png"), QRect(8, 7, 54, 43))
      ->setAccessibleName(Text(control_name::kLogo));
  verdict_ = style::MakeLabel(info, "lblTip", QString(), QRect(74, 14, 361, 29),
                            {.wrap = true, .align = Qt::AlignLeft | Qt::AlignVCenter, .colour = style::kWhite});
}

void SpeedResultWindow::BuildSpeedLine() {
  const style::LabelStyle big{.bold = true, .align = Qt::AlignCenter, .pixel_size = kSpeedFontPixels};
  speed_ = style::MakeLabel(this, "lblSpeed", QString(), QRect(143, kSpeedTop, 221, kSpeedHeight), big);
  arrow_left_ = style::MakeLabel(this, "lblArrowLeft", QStringLiteral("<<<<<"),
                                  QRect(33, kSpeedTop, 104, kSpeedHeight),
                                  {.bold = true, .align = Qt::AlignRight | Qt::AlignVCenter,
                                   .pixel_size = kSpeedFontPixels});
  arrow_right_ = style::MakeLabel(this, "lblArrowRight", QStringLiteral(">>>>>"),
                                   QRect(370, kSpeedTop, 104, kSpeedHeight),
                                   {.bold = true, .align = Qt::AlignLeft | Qt::AlignVCenter,
                                    .pixel_size = kSpeedFontPixels});
  core_clock_line_ = style::MakeLabel(this, "lblCoreClock", QString(), kCoreClockLine,
                                  {.align = Qt::AlignCenter, .pixel_size = kCoreClockFontPixels});
  core_clock_line_->hide();
  question_ = style::MakeLabel(this, "Label1", QStringLiteral("Have you got the hottest CPU speed on the block?"),
                            QRect(6, kQuestionTop, kClientSize.width() - 12, 20),
                            {.bold = true, .align = Qt::AlignCenter, .colour = style::kRed,
                             .pixel_size = kQuestionFontPixels});
  style::MakeSeparator(this, 6, 140, kClientSize.width() - 12);
}

void SpeedResultWindow::BuildSubmission() {
  style::MakeLabel(this, "lblScoreSubmit",
                   QStringLiteral("Click the button below to see how your CPU compares in the worldwide CPU scores "
                                  "table. Also view other people's scores and see if your CPU is hot... or not!"),
                   QRect(14, 148, kClientSize.width() - 28, 32), {.wrap = true, .align = Qt::AlignCenter});
  submit_button_ = style::MakeButton(this, "btnSubmitScore", QStringLiteral("&Submit My CPU Score"),
                                     QRect((kClientSize.width() - 189) / 2, 184, 189, 46));
  submit_button_->setFont(style::Bold(submit_button_->font()));
  connect(submit_button_, &QPushButton::clicked, this, &SpeedResultWindow::SubmitScore);
  style::MakeSeparator(this, 6, 240, kClientSize.width() - 12);
}

void SpeedResultWindow::BuildBanners() {
  bandwidth_link_ = style::MakeLabel<HotLabel>(
      this, "lblSponsor", QStringLiteral("Now you've checked your CPU, why not check your bandwidth? Click below "),
      QRect(6, 248, kClientSize.width() - 12, 16), {.bold = true, .align = Qt::AlignCenter, .colour = style::kBlue});
  connect(bandwidth_link_, &HotLabel::clicked, this, &SpeedResultWindow::OpenBandwidthMeter);
  connect(bandwidth_link_, &HotLabel::pressed, this, &SpeedResultWindow::OpenBandwidthMeter);
  bandwidth_link_->MakeKeyboardReachable(Text(control_name::kBandwidthLink));

  // The banners take turns, so the keyboard stops on what holds them, which
  // shows its focus around them.
  auto* base = new HotLabel(this);
  base->setObjectName(QStringLiteral("pnlAdBase"));
  base->setGeometry((kClientSize.width() - 480) / 2, 268, 480, 73);
  base->MakeKeyboardReachable(Text(control_name::kBandwidthBanner));
  connect(base, &HotLabel::pressed, this, &SpeedResultWindow::OpenBandwidthMeter);
  QFrame* ad = style::MakePanel(base, "pnlAd", QRect(5, 5, 470, 63), QFrame::Sunken, 1);
  const QRect inside(1, 1, 468, 61);
  banner1_ = style::MakePicture<HotLabel>(ad, "imgAd1", QStringLiteral(":/pictures/banner1.png"), inside);
  banner2_ = style::MakePicture<HotLabel>(ad, "imgAd2", QStringLiteral(":/pictures/banner2.png"), inside);
  banner2_->hide();
  for (HotLabel* banner : {banner1_, banner2_}) {
    connect(banner, &HotLabel::clicked, this, &SpeedResultWindow::OpenBandwidthMeter);
    connect(banner, &HotLabel::entered, this, &SpeedResultWindow::PointerEntersBanner);
    connect(banner, &HotLabel::left, this, &SpeedResultWindow::PointerLeavesBanner);
    banner->setAccessibleName(Text(control_name::kBandwidthBanner));
  }

  close_button_ = style::MakeButton(this, "btnClose", QStringLiteral("&Close"),
                               QRect(kClientSize.width() - 14 - 80, 349, 80, 28));
  connect(close_button_, &QPushButton::clicked, this, &SpeedResultWindow::Close);
  submit_button_->setAccessibleName(Text(control_name::kSubmitScore));
  close_button_->setAccessibleName(Text(control_name::kCloseResult));

  // The buttons first, as ever; then the controls that only the pointer reached.
  setTabOrder(submit_button_, close_button_);
  setTabOrder(close_button_, bandwidth_link_);
  setTabOrder(bandwidth_link_, base);
}

void SpeedResultWindow::ShowSpeedText(const std::string& text) { speed_->setText(QString::fromStdString(text)); }

void SpeedResultWindow::ShowVerdictText(std::string_view text) {
  verdict_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void SpeedResultWindow::ShowCoreClockText(const std::string& text) {
  for (QLabel* label : {arrow_left_, speed_, arrow_right_}) {
    label->setGeometry(label->x(), kSpeedTopWithCoreClock, label->width(), kSpeedHeightWithCoreClock);
  }
  question_->move(question_->x(), kQuestionTopWithCoreClock);
  core_clock_line_->setText(QString::fromStdString(text));
  core_clock_line_->show();
}

void SpeedResultWindow::SetLabelColour(FlashLabel label, FlashColour colour) {
  QLabel* target = label == FlashLabel::Speed ? speed_ : label == FlashLabel::ArrowRight ? arrow_right_ : arrow_left_;
  style::SetTextColour(*target, colour == FlashColour::Red ? style::kRed : style::kMaroon);
}

void SpeedResultWindow::SetBannerVisible(Banner banner, bool visible) {
  (banner == Banner::First ? banner1_ : banner2_)->setVisible(visible);
}

void SpeedResultWindow::CloseWindow() { QDialog::reject(); }

}  // namespace korvex::app
