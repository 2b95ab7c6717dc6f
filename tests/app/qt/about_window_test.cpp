// The About window, headless: its controls, the hand cursor it installs,
// where the hand shows, and the four links.

#include <QEnterEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app/qt/hot_label.h"
#include "app/behaviour/site.h"
#include "app/qt/about_window.h"
#include "app/qt/main_window.h"
#include "app/qt/window_style.h"
#include "tests/app/qt/window_test.h"

namespace korvex::test {
namespace {

using app::AboutWindow;

// QTest runs init and cleanup around each test function and each data row, so every case starts
// with new windows, an empty record of opened addresses and a new set of cursors. The window is
// built but not shown; the tests that need it on screen show it themselves.
class AboutWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    opener = std::make_unique<RecordingOpener>();
    cursors = std::make_unique<app::ApplicationCursors>();
    main = std::make_unique<app::MainWindow>(*opener, *cursors);
    about = new AboutWindow(*main, *opener);
  }

  // The windows were built over the cursors and the opener, so they go first and the two objects
  // they were given outlast them.
  void cleanup() {
    main.reset();  // owns the About window
    cursors.reset();
    opener.reset();
  }

  void captionSizeAndTexts() {
    QCOMPARE(about->windowTitle(), QStringLiteral("About Korvex"));
    QCOMPARE(about->size(), QSize(339, 304));
    // Equal smallest and largest sizes are what keeps the user from resizing the window.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QCOMPARE(about->font(), app::style::WindowFont());
    const std::pair<const char*, QString> texts[] = {
        {"lblOstrel", QStringLiteral("Korvex")},
        {"lblProgname", QStringLiteral("Korvex by Quenwick Software")},
        {"lblBrimset", QString::fromLatin1(app::SiteBaseUrl().data())},
        {"lblVersion", QStringLiteral("version 2.7 (May 21st 2009)")},
        {"Label1", QStringLiteral("No cost to you: ")},
        {"Label2", QStringLiteral("Please take 5 seconds to visit my sponsors who help support Korvex. ")},
        {"btnAnotherTime", QStringLiteral("Another Time")},
        {"btnThanks", QStringLiteral("Thank You!")},
        {"Label5", QStringLiteral("You can also donate here -->>")},
    };
    // The text is read as a Qt property, so labels and buttons share one table without a cast to
    // either type.
    for (const auto& [name, text] : texts) {
      const QObject* control = about->findChild<QObject*>(QString::fromLatin1(name));
      // QVERIFY2 leaves the function on failure, so a missing control is reported by its name and
      // never dereferenced below.
      QVERIFY2(control != nullptr, name);
      QCOMPARE(control->property("text").toString(), text);
    }
    QVERIFY(Find<QLabel>(*about, "lblChristmas")->text().contains(QStringLiteral("2004-2009")));
    const QString overflow = TextOverflow(*about);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

  void controlsLookAsDesigned() {
    const auto* group = Find<QGroupBox>(*about, "grpHello");
    QCOMPARE(group->size(), QSize(237, 82));
    QVERIFY(group->title().isEmpty());
    // These three are children of the box and lie over its surface, which is why the cursor test
    // has to tell a move on them from a move on the box.
    for (const char* name : {"lblBrimset", "lblChristmas", "lblVersion"}) {
      QCOMPARE(Find<QWidget>(*about, name)->parentWidget(), group);
    }
    QCOMPARE(Find<QLabel>(*about, "imgRAS")->pixmap().size(), QSize(54, 43));
    QCOMPARE(Find<QLabel>(*about, "imgPayPal")->pixmap().size(), QSize(62, 31));
    // QRect::right() is x + width - 1, the last column of the text, so the picture may begin in
    // the very next one.
    QVERIFY(Find<QLabel>(*about, "imgPayPal")->x() > Find<QLabel>(*about, "Label5")->geometry().right());
    QCOMPARE(Find<QLabel>(*about, "lblBrimset")->palette().color(QPalette::WindowText), app::style::kBlue);
    for (const char* red : {"Label1", "Label2", "Label5"}) {
      QCOMPARE(Find<QLabel>(*about, red)->palette().color(QPalette::WindowText), app::style::kRed);
    }
    QVERIFY(Find<QPushButton>(*about, "btnThanks")->font().bold());
  }

  // Nothing is set up here: creating the windows in init has already put the hand into `cursors`.
  void creationRegistersTheHandCursorWithItsHotSpotOnTheFingertip() {
    const std::optional<QCursor> hand = cursors->Find(app::kHandCursor);
    QVERIFY(hand.has_value());
    QCOMPARE(hand->shape(), Qt::BitmapCursor);
    QCOMPARE(hand->pixmap().size(), QSize(32, 32));
    QCOMPARE(hand->hotSpot(), QPoint(11, 1));
    const QImage picture = hand->pixmap().toImage();
    QVERIFY(qAlpha(picture.pixel(11, 2)) > 0);  // the fingertip is under the hot spot
    // The corner at (1, 1) is wholly transparent, so the hand is drawn by its outline and not as a
    // filled 32 by 32 square.
    QCOMPARE(qAlpha(picture.pixel(1, 1)), 0);
  }

  // The events go straight to the widgets, so the window need not be shown and the real pointer
  // plays no part. Each move starts from the cursor the one before it left, so the order of the
  // steps matters.
  void theHandShowsOverTheGroupBoxAndTheLinks() {
    auto* group = Find<QGroupBox>(*about, "grpHello");
    // In a box of 237 by 82 this is the point (233, 78), near the lower right corner.
    MoveOn(*group, QPoint(group->width() - 4, group->height() - 4));  // away from the link text
    ExpectScreenCursor(app::kHandCursor);
    MoveOn(*about, QPoint(4, 290));  // the free surface
    ExpectScreenCursor(app::kDefaultCursor);
    // The plain texts inside the box are not the box: the hand goes there.
    for (const char* text : {"lblChristmas", "lblVersion"}) {
      // Brings the hand back before each text. Without it the default cursor could be left over
      // from the step before, and the check would prove nothing about the text.
      MoveOn(*group, QPoint(group->width() - 4, group->height() - 4));
      MoveOn(*Find<QWidget>(*about, text), QPoint(3, 3));
      ExpectScreenCursor(app::kDefaultCursor);
    }
    for (const char* link : {"lblBrimset", "imgPayPal"}) {
      auto* target = Find<QWidget>(*about, link);
      const QPointF inside(3, 3);
      // The links are tried with enter and leave events, not moves. The event takes the same point
      // three times: in the link, in the window and on the screen.
      QEnterEvent enter(inside, target->mapTo(about, inside), target->mapToGlobal(inside));
      QApplication::sendEvent(target, &enter);
      ExpectScreenCursor(app::kHandCursor);
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(target, &leave);
      ExpectScreenCursor(app::kDefaultCursor);
    }
  }

  // An empty `opens` stands for a button that opens no address, and `closes` tells whether the
  // click also closes the window. The paths are joined to `base` as they are, with no slash added
  // between.
  void theLinksOpenTheirPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<bool>("closes");
    const QString base = QString::fromLatin1(app::SiteBaseUrl().data());
    QTest::newRow("site link") << QStringLiteral("lblBrimset") << base << false;
    QTest::newRow("donation picture") << QStringLiteral("imgPayPal") << base + QStringLiteral("korvex/paypal.htm")
                                      << false;
    QTest::newRow("Thank You!") << QStringLiteral("btnThanks") << base + QStringLiteral("korvex/cpulist.php?v=ex")
                                << true;
    QTest::newRow("Another Time") << QStringLiteral("btnAnotherTime") << QString() << true;
  }

  void theLinksOpenTheirPages() {
    QFETCH(QString, name);
    QFETCH(QString, opens);
    QFETCH(bool, closes);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTest::mouseClick(about->findChild<QWidget*>(name), Qt::LeftButton);
    std::vector<std::string> expected;
    if (!opens.isEmpty()) expected.push_back(opens.toStdString());
    // The whole record is compared, so an address opened twice fails as surely as a wrong or
    // missing one.
    QCOMPARE(opener->opened, expected);
    QCOMPARE(about->isVisible(), !closes);
    ExpectScreenCursor(app::kDefaultCursor);
  }

  // The key goes to the application's focus widget, which is null while no window is active. That
  // is why this test waits for the window to be active and not just exposed.
  void escapeActsAsAnotherTime() {
    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!about->isVisible());
    QVERIFY(opener->opened.empty());
  }

  // Four steps from btnAnotherTime end on it again, so the ring holds these four stops and no
  // others.
  void tabReachesTheSiteLinkAndTheDonationAfterTheButtons() {
    QCOMPARE(TabRoad(*about, "btnAnotherTime", 4), (QStringList{"btnThanks", "lblBrimset", "imgPayPal", "btnAnotherTime"}));
    QCOMPARE(UnnamedTabStops(*about), QStringList());
    for (const char* name : {"lblBrimset", "imgPayPal"}) QVERIFY2(ShowsFocus(*Find<QWidget>(*about, name)), name);
  }

  // Two keys by two links make four rows, named like "site link Enter". The key travels as an int
  // and is cast back in the test.
  void enterAndSpaceOnTheLinksOpenTheirPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opens");
    const QString base = QString::fromLatin1(app::SiteBaseUrl().data());
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
      const QString pressed = key == Qt::Key_Return ? QStringLiteral(" Enter") : QStringLiteral(" Space");
      QTest::newRow(qPrintable(QStringLiteral("site link") + pressed)) << QStringLiteral("lblBrimset") << key << base;
      QTest::newRow(qPrintable(QStringLiteral("donation") + pressed))
          << QStringLiteral("imgPayPal") << key << base + QStringLiteral("korvex/paypal.htm");
    }
  }

  void enterAndSpaceOnTheLinksOpenTheirPages() {
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(QString, opens);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    auto* control = about->findChild<QWidget*>(name);
    // Gives the focus with the reason a real Tab press would give, then the key is sent to the
    // link itself.
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, static_cast<Qt::Key>(key));
    QCOMPARE(opener->opened, std::vector<std::string>{opens.toStdString()});
    // Opening a page from a link leaves the window up, unlike the "Thank You!" button.
    QVERIFY(about->isVisible());
  }

 private:
  // Sends a move with no button held. sendEvent returns after the widget has handled it, so the
  // cursor can be checked at once.
  void MoveOn(QWidget& target, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, target.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
  }

  // Holds two records together: the number kept by `cursors` and Qt's override cursor. The default
  // cursor means no override at all, while any other number needs one. A failed QCOMPARE leaves
  // this helper only; the test is still marked as failed.
  void ExpectScreenCursor(app::CursorNumber number) {
    QCOMPARE(cursors->ScreenCursor(), number);
    QCOMPARE(QGuiApplication::overrideCursor() != nullptr, number != app::kDefaultCursor);
  }

  // Members are destroyed in reverse order, so this order gives the same end as cleanup: main
  // window, cursors, opener.
  std::unique_ptr<RecordingOpener> opener;
  std::unique_ptr<app::ApplicationCursors> cursors;
  std::unique_ptr<app::MainWindow> main;
  // Not an owner: the pointer is good from init until cleanup resets `main`.
  AboutWindow* about = nullptr;
};

// The value itself is of no use; initialising it hands over the factory that makes this test.
const bool registered = RegisterWindowTest([] { return std::make_unique<AboutWindowTest>(); });

}  // namespace
}  // namespace korvex::test

#include "about_window_test.moc"
