#include "app/qt/about_window.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

#include <vector>

#include "app/behaviour/about_window_description.h"
#include "app/behaviour/control_names.h"
#include "app/qt/default_cursor_events.h"
#include "app/qt/hot_label.h"
#include "app/behaviour/site.h"
#include "app/qt/main_window.h"
#include "app/qt/window_style.h"

namespace korvex::app {
namespace {

constexpr QSize kClientSize(about_window::kClient.width, about_window::kClient.height);

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AboutWindow::AboutWindow(MainWindow& owner, UrlOpener& opener)
    : QDialog(&owner), behaviour_(*this, opener, owner.Cursors()) {
  setObjectName(QStringLiteral("fmAbout"));
  style::MakeFixedWindow(*this, kClientSize);
  setWindowTitle(QStringLiteral("About Korvex"));
  setMouseTracking(true);
  new DefaultCursorEvents(*this, behaviour_);

  style::MakePicture(this, "imgRAS", QStringLiteral(":/pictures/logo.png"), QRect(10, 10, 54, 43))
      ->setAccessibleName(Latin1(control_name::kLogo));
  for (const layout::Text& text : about_window::WindowTexts()) style::MakeText(this, text);

  site_box_ = new QGroupBox(this);
  site_box_->setObjectName(QStringLiteral("grpHello"));
  const layout::Box& place = about_window::kSiteBox;
  site_box_->setGeometry(place.x, place.y, place.width, place.height);
  site_box_->setMouseTracking(true);
  site_box_->installEventFilter(this);
  auto* site_link = style::MakeLabel<HotLabel>(site_box_, "lblBrimset", Latin1(SiteBaseUrl()), QRect(10, 10, 217, 18),
                                                {.bold = true, .colour = style::kBlue});
  std::vector<QLabel*> texts;
  for (const layout::Text& text : about_window::SiteBoxTexts()) texts.push_back(style::MakeText(site_box_, text));
  // Without tracking, Qt drops the plain texts' movement and a hand set over
  // the box's surface would stay on over them; with it, the box hears of it.
  for (QLabel* text : texts) text->setMouseTracking(true);

  auto* another_time = style::MakeButton(this, about_window::kAnotherTime);
  auto* thanks = style::MakeButton(this, about_window::kThanks);

  auto* donate = style::MakePicture<HotLabel>(this, "imgPayPal", QStringLiteral(":/pictures/donate.png"),
                                                 QRect(228, 244, 62, 31));

  connect(site_link, &HotLabel::clicked, this, &AboutWindow::OpenSite);
  connect(site_link, &HotLabel::pressed, this, &AboutWindow::OpenSite);
  connect(donate, &HotLabel::clicked, this, &AboutWindow::OpenDonationPage);
  connect(donate, &HotLabel::pressed, this, &AboutWindow::OpenDonationPage);
  site_link->MakeKeyboardReachable(Latin1(control_name::kSiteLink));
  donate->MakeKeyboardReachable(Latin1(control_name::kDonate));
  style::SetTabOrder(*this, about_window::kTabOrder);
  for (HotLabel* link : {site_link, donate}) {
    connect(link, &HotLabel::entered, this, &AboutWindow::PointerEntersLink);
    connect(link, &HotLabel::left, this, &AboutWindow::PointerLeavesLink);
  }
  connect(thanks, &QPushButton::clicked, this, &AboutWindow::ThankAndClose);
  connect(another_time, &QPushButton::clicked, this, &AboutWindow::Close);
  RegisterHandCursor();
}

void AboutWindow::CloseWindow() { QDialog::reject(); }

// Movement over the group box's own surface shows the hand (the link shows
// it on entering); the plain texts inside it are not the box, and movement
// over them, passed up to the box by Qt, is movement off it.
bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == site_box_ && event->type() == QEvent::MouseMove) {
    const QWidget* under = site_box_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (under == nullptr) PointerOverSiteBox();
    else behaviour_.PointerOverSurface();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace korvex::app
