/*
 * Builds the result dialog from Qt widgets at fixed positions, connects their signals to the
 * handlers that forward to behaviour_, and carries out what behaviour_ asks through the view
 * methods. Two timers drive the flashing and the banner change, and the user's clicks and mouse
 * movements take the same way in. The layout has two forms: it starts without a core clock line,
 * and ShowCoreClockText rearranges the rows around the speed to make room for one. The builders
 * store the widget pointers that the view methods use unchecked, so they run before FormCreate.
 */
#include "app/windows/tfm_speed_result.h"

#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/windows/default_cursor_events.h"
#include "app/windows/hot_label.h"
#include "app/windows/tfm_main.h"
#include "app/windows/window_style.h"

namespace korvex::app {
namespace {

constexpr QSize kClientSize(508, 386);
constexpr int kSpeedFontPixels = 19;
constexpr int kQuestionFontPixels = 13;
constexpr int kCoreClockFontPixels = 11;
// The speed line and the question under it; with the core clock line the
// speed moves up and the question down, within the same room.
constexpr int kSpeedTop = 78;
// Without the core clock the speed covers 78 to 108 and the question starts at 112. With it the
// speed covers 72 to 100, the core clock 100 to 115 and the question 117 to 137, still above the
// separator at 140. A change to one of these numbers has to keep both stacks free of overlap.
constexpr int kSpeedHeight = 30;
constexpr int kQuestionTop = 112;
constexpr int kSpeedTopWithCoreClock = 72;
constexpr int kSpeedHeightWithCoreClock = 28;
constexpr QRect kCoreClockLine(6, 100, 496, 15);
constexpr int kQuestionTopWithCoreClock = 117;

}  // namespace

// behaviour_ is initialised before the widget pointers get their null defaults, so its constructor
// may store the view it is given but must not call it.
TfmSpeedResult::TfmSpeedResult(TfmMain& owner, CoreClockSource core_clock)
    : QDialog(&owner), behaviour_(*this, owner, owner.Cursors(), std::move(core_clock)) {
  setObjectName(QStringLiteral("fmSpeedResult"));
  style::MakeFixedWindow(*this, kClientSize);
  setWindowTitle(QStringLiteral("Quenwick Soft Korvex Result"));
  // Without tracking, Qt sends the dialog move events only while a mouse button is held down.
  setMouseTracking(true);
  new DefaultCursorEvents(*this, behaviour_);
  BuildVerdict();
  BuildSpeedLine();
  BuildSubmission();
  BuildBanners();

  // Both timers have the dialog as parent, so they are deleted with it and cannot fire into a
  // destroyed window.
  tmrAd = new QTimer(this);
  tmrAd->setObjectName(QStringLiteral("tmrAd"));
  tmrAd->setInterval(kBannerIntervalMs);
  tmrSpeed = new QTimer(this);
  tmrSpeed->setObjectName(QStringLiteral("tmrSpeed"));
  tmrSpeed->setInterval(kFlashIntervalMs);
  connect(tmrAd, &QTimer::timeout, this, &TfmSpeedResult::tmrAdTimer);
  connect(tmrSpeed, &QTimer::timeout, this, &TfmSpeedResult::tmrSpeedTimer);
  // Timeouts are delivered by the event loop, so starting the timers here does not by itself run a
  // handler ahead of FormCreate.
  tmrAd->start();
  tmrSpeed->start();
  FormCreate();
}

// Each rectangle is relative to its parent: the verdict at x 74 in the information panel, itself
// at x 5, stands at x 79 in the window.
void TfmSpeedResult::BuildVerdict() {
  QFrame* top = style::MakePanel(this, "pnlTop", QRect(0, 0, kClientSize.width(), 67));
  // Border width 5 around the grey information panel, whose own border is a
  // single line with two pixels inside it.
  QFrame* info = style::MakePanel(top, "pnlInfo", QRect(5, 5, kClientSize.width() - 10, 57));
  info->setFrameStyle(QFrame::Box | QFrame::Plain);
  style::SetBackground(*info, style::kGray);
  style::MakePicture(info, "imgOstrel", QStringLiteral(":/pictures/logo.png"), QRect(8, 7, 54, 43));
  lblTip = style::MakeLabel(info, "lblTip", QString(), QRect(74, 14, 361, 29),
                            {.wrap = true, .align = Qt::AlignLeft | Qt::AlignVCenter, .colour = style::kWhite});
}

void TfmSpeedResult::BuildSpeedLine() {
  // Serves the number alone. The arrows need their own alignment, each towards the middle, so that
  // they sit against the speed from both sides.
  const style::LabelStyle big{.bold = true, .align = Qt::AlignCenter, .pixel_size = kSpeedFontPixels};
  lblSpeed = style::MakeLabel(this, "lblSpeed", QString(), QRect(143, kSpeedTop, 221, kSpeedHeight), big);
  lblArrowLeft = style::MakeLabel(this, "lblArrowLeft", QStringLiteral("<<<<<"),
                                  QRect(33, kSpeedTop, 104, kSpeedHeight),
                                  {.bold = true, .align = Qt::AlignRight | Qt::AlignVCenter,
                                   .pixel_size = kSpeedFontPixels});
  lblArrowRight = style::MakeLabel(this, "lblArrowRight", QStringLiteral(">>>>>"),
                                   QRect(370, kSpeedTop, 104, kSpeedHeight),
                                   {.bold = true, .align = Qt::AlignLeft | Qt::AlignVCenter,
                                    .pixel_size = kSpeedFontPixels});
  lblCoreClock = style::MakeLabel(this, "lblCoreClock", QString(), kCoreClockLine,
                                  {.align = Qt::AlignCenter, .pixel_size = kCoreClockFontPixels});
  lblCoreClock->hide();
  // Kept in a member, unlike the sentence above the submit button, because ShowCoreClockText has
  // to move it.
  Label1 = style::MakeLabel(this, "Label1", QStringLiteral("Have you got the hottest CPU speed on the block?"),
                            QRect(6, kQuestionTop, kClientSize.width() - 12, 20),
                            {.bold = true, .align = Qt::AlignCenter, .colour = style::kRed,
                             .pixel_size = kQuestionFontPixels});
  style::MakeSeparator(this, 6, 140, kClientSize.width() - 12);
}

void TfmSpeedResult::BuildSubmission() {
  style::MakeLabel(this, "lblScoreSubmit",
                   QStringLiteral("Click the button below to see how your CPU compares in the worldwide CPU scores "
                                  "table. Also view other people's scores and see if your CPU is hot... or not!"),
                   QRect(14, 148, kClientSize.width() - 28, 32), {.wrap = true, .align = Qt::AlignCenter});
  btnSubmitScore = style::MakeButton(this, "btnSubmitScore", QStringLiteral("&Submit My CPU Score"),
                                     QRect((kClientSize.width() - 189) / 2, 184, 189, 46));
  // Starts from the font the button already has, not from a new one.
  btnSubmitScore->setFont(style::Bold(btnSubmitScore->font()));
  connect(btnSubmitScore, &QPushButton::clicked, this, &TfmSpeedResult::btnSubmitScoreClick);
  style::MakeSeparator(this, 6, 240, kClientSize.width() - 12);
}

void TfmSpeedResult::BuildBanners() {
  // A HotLabel because a plain QLabel has no clicked signal; the line opens the same handler as
  // the banners under it.
  lblSponsor = style::MakeLabel<HotLabel>(
      this, "lblSponsor", QStringLiteral("Now you've checked your CPU, why not check your bandwidth? Click below "),
      QRect(6, 248, kClientSize.width() - 12, 16), {.bold = true, .align = Qt::AlignCenter, .colour = style::kBlue});
  connect(lblSponsor, &HotLabel::clicked, this, &TfmSpeedResult::imgAd1Click);

  QFrame* base = style::MakePanel(this, "pnlAdBase", QRect((kClientSize.width() - 480) / 2, 268, 480, 73));
  QFrame* ad = style::MakePanel(base, "pnlAd", QRect(5, 5, 470, 63), QFrame::Sunken, 1);
  // The panel is 470 by 63 with a frame of 1, which leaves 468 by 61 for the pictures. Both take
  // that same place, so the second is hidden at the start.
  const QRect inside(1, 1, 468, 61);
  imgAd1 = style::MakePicture<HotLabel>(ad, "imgAd1", QStringLiteral(":/pictures/banner1.png"), inside);
  imgAd2 = style::MakePicture<HotLabel>(ad, "imgAd2", QStringLiteral(":/pictures/banner2.png"), inside);
  imgAd2->hide();
  // Both banners share these handlers, since either may be the visible one when the mouse arrives.
  for (HotLabel* banner : {imgAd1, imgAd2}) {
    connect(banner, &HotLabel::clicked, this, &TfmSpeedResult::imgAd1Click);
    connect(banner, &HotLabel::entered, this, &TfmSpeedResult::imgAd2MouseEnter);
    connect(banner, &HotLabel::left, this, &TfmSpeedResult::imgAd2MouseLeave);
  }

  // The right edge is at 508 - 14 = 494, level with the banner panel's, which is 14 + 480.
  btnClose = style::MakeButton(this, "btnClose", QStringLiteral("&Close"),
                               QRect(kClientSize.width() - 14 - 80, 349, 80, 28));
  connect(btnClose, &QPushButton::clicked, this, &TfmSpeedResult::btnCloseClick);
}

void TfmSpeedResult::ShowSpeedText(const std::string& text) { lblSpeed->setText(QString::fromStdString(text)); }

// A string_view need not end in a null character, so the length is passed along instead of letting
// Qt search for the end.
void TfmSpeedResult::ShowVerdictText(std::string_view text) {
  lblTip->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Switches to the layout with the core clock: x and width stay, while top and height are set to
// fixed values, so a second call changes just the text. There is no way back to the first layout.
void TfmSpeedResult::ShowCoreClockText(const std::string& text) {
  for (QLabel* label : {lblArrowLeft, lblSpeed, lblArrowRight}) {
    label->setGeometry(label->x(), kSpeedTopWithCoreClock, label->width(), kSpeedHeightWithCoreClock);
  }
  Label1->move(Label1->x(), kQuestionTopWithCoreClock);
  lblCoreClock->setText(QString::fromStdString(text));
  lblCoreClock->show();
}

// Anything but Speed and ArrowRight selects the left arrow, and anything but Red gives maroon.
void TfmSpeedResult::SetLabelColour(FlashLabel label, FlashColour colour) {
  QLabel* target = label == FlashLabel::Speed ? lblSpeed : label == FlashLabel::ArrowRight ? lblArrowRight : lblArrowLeft;
  style::SetTextColour(*target, colour == FlashColour::Red ? style::kRed : style::kMaroon);
}

// Touches the named banner alone; the caller has to hide the other one itself.
void TfmSpeedResult::SetBannerVisible(Banner banner, bool visible) {
  (banner == Banner::First ? imgAd1 : imgAd2)->setVisible(visible);
}

// close() hides the dialog; it would delete it only if Qt::WA_DeleteOnClose were set.
void TfmSpeedResult::CloseWindow() { close(); }

}  // namespace korvex::app
