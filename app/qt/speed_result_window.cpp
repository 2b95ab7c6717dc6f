/*
 * Builds the result window's controls from the toolkit-free description and passes their signals
 * to handlers of the window. Control runs both ways: the behaviour object receives this window as
 * its view and changes it through the Show, Set and CloseWindow methods further down. Those
 * methods use label and banner pointers that the Build methods fill in, so building has to come
 * before anything is shown. Two timers drive the turning banners and the flashing speed line.
 */
#include "app/qt/speed_result_window.h"

#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/behaviour/control_names.h"
#include "app/behaviour/speed_result_window_description.h"
#include "app/qt/default_cursor_events.h"
#include "app/qt/hot_label.h"
#include "app/qt/main_window.h"
#include "app/qt/window_style.h"

namespace korvex::app {
namespace {

namespace described = speed_result_window;

// The core clock line gets room only when it shows.
constexpr const described::Rows& kRows = described::kRowsMakingRoom;
constexpr QSize kClientSize(described::kClient.width, described::kClient.height);

// The length is passed explicitly because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The main window becomes the Qt parent and so deletes this window if it still exists then. The
// behaviour gets *this before any control is built, so the view methods cannot be used until the
// Build calls are done.
SpeedResultWindow::SpeedResultWindow(MainWindow& owner, UrlOpener& opener, CoreClockSource core_clock)
    : QDialog(&owner), behaviour_(*this, opener, owner.Cursors(), std::move(core_clock)) {
  setObjectName(QStringLiteral("fmSpeedResult"));
  style::MakeFixedWindow(*this, kClientSize);
  setWindowTitle(QStringLiteral("Quenwick Soft Korvex Result"));
  // Without tracking, Qt reports movement only while a button is held, and the filter below would
  // miss plain pointer movement.
  setMouseTracking(true);
  // Not leaked: the filter makes itself a child of this window.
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
  // Timeouts arrive through the event loop, so starting the timers runs no handler yet.
  banner_timer_->start();
  flash_timer_->start();
  // Last, so that the labels, banners and timers exist before the first texts are set.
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
  verdict_ = style::MakeText(info, described::VerdictText());
}

// Sorts the described texts into members by control number. The members are later used without a
// null check, so WindowTexts must supply all five numbers; a text with another number is still
// created, just not kept.
void SpeedResultWindow::BuildSpeedLine() {
  for (const layout::Text& text : described::WindowTexts(kRows)) {
    QLabel* made = style::MakeText(this, text);
    switch (text.number) {
      case described::kArrowLeftNumber: arrow_left_ = made; break;
      case described::kSpeedNumber: speed_ = made; break;
      case described::kArrowRightNumber: arrow_right_ = made; break;
      case described::kCoreClockNumber: core_clock_line_ = made; break;
      case described::kQuestionNumber: question_ = made; break;
      default: break;
    }
  }
  core_clock_line_->hide();
  style::MakeSeparator(this, 6, kRows.first_rule, kClientSize.width() - 12);
}

void SpeedResultWindow::BuildSubmission() {
  submit_button_ = style::MakeButton(this, described::SubmitScoreButton(kRows));
  connect(submit_button_, &QPushButton::clicked, this, &SpeedResultWindow::SubmitScore);
  style::MakeSeparator(this, 6, kRows.second_rule, kClientSize.width() - 12);
}

void SpeedResultWindow::BuildBanners() {
  bandwidth_link_ = style::MakeText<HotLabel>(this, described::BandwidthLinkText(kRows));
  connect(bandwidth_link_, &HotLabel::clicked, this, &SpeedResultWindow::OpenBandwidthMeter);
  connect(bandwidth_link_, &HotLabel::pressed, this, &SpeedResultWindow::OpenBandwidthMeter);
  bandwidth_link_->MakeKeyboardReachable(Text(control_name::kBandwidthLink));

  // The banners take turns, so the keyboard stops on what holds them, which
  // shows its focus around them.
  auto* base = new HotLabel(this);
  base->setObjectName(QStringLiteral("pnlAdBase"));
  // Centred: (508 - 480) / 2 = 14 from the left. From 268 it reaches down to 341, clear of the
  // Close button at 349.
  base->setGeometry((kClientSize.width() - 480) / 2, kRows.banners_top, 480, 73);
  base->MakeKeyboardReachable(Text(control_name::kBandwidthBanner));
  connect(base, &HotLabel::pressed, this, &SpeedResultWindow::OpenBandwidthMeter);
  QFrame* ad = style::MakePanel(base, "pnlAd", QRect(5, 5, 470, 63), QFrame::Sunken, 1);
  const QRect inside(1, 1, 468, 61);
  banner1_ = style::MakePicture<HotLabel>(ad, "imgAd1", QStringLiteral(":/pictures/banner1.png"), inside);
  banner2_ = style::MakePicture<HotLabel>(ad, "imgAd2", QStringLiteral(":/pictures/banner2.png"), inside);
  // Both banners fill the same rectangle, so just one may be visible at a time.
  banner2_->hide();
  for (HotLabel* banner : {banner1_, banner2_}) {
    connect(banner, &HotLabel::clicked, this, &SpeedResultWindow::OpenBandwidthMeter);
    connect(banner, &HotLabel::entered, this, &SpeedResultWindow::PointerEntersBanner);
    connect(banner, &HotLabel::left, this, &SpeedResultWindow::PointerLeavesBanner);
    banner->setAccessibleName(Text(control_name::kBandwidthBanner));
  }

  close_button_ = style::MakeButton(this, described::CloseButton(kRows));
  connect(close_button_, &QPushButton::clicked, this, &SpeedResultWindow::Close);

  // The tab order names the submit button, Close, the link and the banner holder, so it can be set
  // only once all four exist.
  style::SetTabOrder(*this, described::kTabOrder);
}

void SpeedResultWindow::ShowSpeedText(const std::string& text) {
  style::SetFittedText(*speed_, QString::fromStdString(text));
}

void SpeedResultWindow::ShowVerdictText(std::string_view text) {
  style::SetFittedText(*verdict_, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Makes room before showing the line. The speed row shrinks from 78-108 to 72-100, the clock line
// takes 100-115, and the question moves from 112 to 117, ending at 137 above the rule at 140. Left
// in place, both neighbours would overlap the clock line.
void SpeedResultWindow::ShowCoreClockText(const std::string& text) {
  for (QLabel* label : {arrow_left_, speed_, arrow_right_}) {
    label->setGeometry(label->x(), described::kSpeedTopWithCoreClock, label->width(),
                      described::kSpeedHeightWithCoreClock);
    style::Refit(*label);
  }
  question_->move(question_->x(), described::kQuestionTopWithCoreClock);
  style::SetFittedText(*core_clock_line_, QString::fromStdString(text));
  core_clock_line_->show();
}

void SpeedResultWindow::SetLabelColour(FlashLabel label, FlashColour colour) {
  QLabel* target = label == FlashLabel::Speed ? speed_ : label == FlashLabel::ArrowRight ? arrow_right_ : arrow_left_;
  style::SetTextColour(*target, colour == FlashColour::Red ? style::kRed : style::kMaroon);
}

void SpeedResultWindow::SetBannerVisible(Banner banner, bool visible) {
  (banner == Banner::First ? banner1_ : banner2_)->setVisible(visible);
}

// The qualified call runs QDialog's own reject, bypassing any override in this class.
void SpeedResultWindow::CloseWindow() { QDialog::reject(); }

}  // namespace korvex::app
