// The result window, headless: its controls, the speed and verdict shown,
// the flashing, the banners, the cursor over them and the bandwidth link.

#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/qt/hot_label.h"
#include "app/behaviour/site.h"
#include "cpu/core/text_format.h"
#include "app/qt/main_window.h"
#include "app/qt/speed_result_window.h"
#include "app/qt/window_style.h"
#include "tests/app/qt/window_test.h"

namespace korvex::test {
namespace {

using app::SpeedResultWindow;

QColor TextColour(const QWidget& widget) { return widget.palette().color(QPalette::WindowText); }

// Each test function gets its own fixture: Qt Test runs init before and cleanup after it, and once
// per data row. The window's ticks are called directly instead of being waited for, and addresses
// end up in the recording opener instead of a browser.
class SpeedResultWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The order follows the references: the main window takes the opener and the cursors, and the
  // result window takes the main window as parent, so each must exist before the next is built.
  void init() {
    // The first mark is the decimal one: {",", "."} further down turns 0.0 into "0,0".
    divir::SetNumberLocale({".", ","});
    opener = std::make_unique<RecordingOpener>();
    cursors = std::make_unique<app::ApplicationCursors>();
    main = std::make_unique<app::MainWindow>(*opener, *cursors);
    result = new SpeedResultWindow(*main, *opener);
    // The tests run the ticks themselves.
    Find<QTimer>(*result, "tmrAd")->stop();
    Find<QTimer>(*result, "tmrSpeed")->stop();
  }

  // Releases in reverse order, because both windows were handed references to the opener and the
  // cursors.
  void cleanup() {
    main.reset();  // owns the result window
    cursors.reset();
    opener.reset();
    // Qt Test runs cleanup even when a check fails and leaves the test early, so a comma locale
    // cannot leak into later tests.
    divir::SetNumberLocale({".", ","});
  }

  // A second window is built because init has already stopped the timers of result. As a local it
  // dies before main, and Qt then drops it from its parent's children, so it is not deleted twice.
  void captionSizeAndTimers() {
    SpeedResultWindow fresh(*main, *opener);
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Quenwick Soft Korvex Result"));
    QCOMPARE(fresh.size(), QSize(508, 386));
    QCOMPARE(fresh.minimumSize(), fresh.maximumSize());
    QCOMPARE(fresh.font(), app::style::WindowFont());
    QCOMPARE(fresh.parentWidget(), main.get());
    const auto* flash = Find<QTimer>(fresh, "tmrSpeed");
    const auto* banners = Find<QTimer>(fresh, "tmrAd");
    QVERIFY(flash->isActive());
    QVERIFY(banners->isActive());
    QCOMPARE(flash->interval(), 500);
    QCOMPARE(banners->interval(), 3000);
  }

  void controlsLookAsDesigned() {
    QCOMPARE(Find<QWidget>(*result, "pnlTop")->height(), 67);
    QCOMPARE(Find<QLabel>(*result, "lblTip")->size(), QSize(361, 29));
    QCOMPARE(TextColour(*Find<QLabel>(*result, "lblTip")), app::style::kWhite);
    QCOMPARE(Find<QLabel>(*result, "lblSpeed")->width(), 221);
    // The pixmap is measured, not the label: a picture that failed to load would be a null pixmap
    // of size 0 by 0.
    QCOMPARE(Find<QLabel>(*result, "imgOstrel")->pixmap().size(), QSize(54, 43));
    for (const char* name : {"lblArrowLeft", "lblSpeed", "lblArrowRight"}) {
      QCOMPARE(Find<QLabel>(*result, name)->font().pixelSize(), 19);
      QVERIFY(Find<QLabel>(*result, name)->font().bold());
    }
    QCOMPARE(Find<QLabel>(*result, "lblArrowLeft")->text(), QStringLiteral("<<<<<"));
    QCOMPARE(Find<QLabel>(*result, "lblArrowRight")->text(), QStringLiteral(">>>>>"));
    QCOMPARE(Find<QLabel>(*result, "Label1")->font().pixelSize(), 13);
    QCOMPARE(TextColour(*Find<QLabel>(*result, "Label1")), app::style::kRed);
    QCOMPARE(Find<QLabel>(*result, "lblScoreSubmit")->text(),
             QStringLiteral("Click the button below to see how your CPU compares in the worldwide CPU scores table. "
                            "Also view other people's scores and see if your CPU is hot... or not!"));
    const auto* submit = Find<QPushButton>(*result, "btnSubmitScore");
    QCOMPARE(submit->text(), QStringLiteral("&Submit My CPU Score"));
    QCOMPARE(submit->size(), QSize(189, 46));
    QVERIFY(submit->font().bold());
    QCOMPARE(Find<QLabel>(*result, "lblSponsor")->text(),
             QStringLiteral("Now you've checked your CPU, why not check your bandwidth? Click below "));
    QCOMPARE(TextColour(*Find<QLabel>(*result, "lblSponsor")), app::style::kBlue);
    QCOMPARE(Find<QWidget>(*result, "pnlAdBase")->size(), QSize(480, 73));
    QCOMPARE(Find<QLabel>(*result, "imgAd1")->pixmap().size(), QSize(468, 61));
    QCOMPARE(Find<QLabel>(*result, "imgAd2")->pixmap().size(), QSize(468, 61));
    QCOMPARE(Find<QPushButton>(*result, "btnClose")->text(), QStringLiteral("&Close"));
  }

  void theCoreClockLineFitsUnderTheSpeedWithoutMovingTheRest() {
    // Without an invariant counter (this run's machine) there is no line and the speed keeps its place.
    QVERIFY(Find<QLabel>(*result, "lblCoreClock")->isHidden());
    QCOMPARE(Find<QLabel>(*result, "lblSpeed")->geometry(), QRect(143, 78, 221, 30));

    // The longest line there is: every part of it, wide digits.
    SpeedResultWindow with_line(*main, *opener, [] {
      return std::optional<app::CoreClockFacts>(
          {.mhz = 8888.8, .spread_pct = 88.8, .rated_pct = 888.8, .virtual_machine = true});
    });
    with_line.SetSpeed(8888.8);
    const auto* line = Find<QLabel>(with_line, "lblCoreClock");
    QVERIFY(!line->isHidden());
    // Each part has its own rounding: speed and spread keep one decimal, while 888.8 % of rated is
    // rounded to 889 %.
    QCOMPARE(line->text(),
             QString::fromUtf8("Core clock under load: 8888.8 MHz \u00B188.8 %, 889 % of rated, in a virtual machine"));
    QCOMPARE(with_line.size(), QSize(508, 386));
    const QString overflow = TextOverflow(with_line);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    // Stacked without overlap between the top panel and the first separator at 140.
    int bottom = Find<QWidget>(with_line, "pnlTop")->geometry().bottom();
    for (const char* name : {"lblSpeed", "lblCoreClock", "Label1"}) {
      const QRect place = Find<QLabel>(with_line, name)->geometry();
      // QRect::bottom() is the last row inside the rectangle, so a label starting on the very next
      // row passes. A label at 78 with height 30 has its bottom at 107 and lets the next start at
      // 108.
      QVERIFY2(place.top() > bottom, name);
      bottom = place.bottom();
    }
    QVERIFY(bottom < 140);
    for (const char* name : {"lblScoreSubmit", "btnSubmitScore", "lblSponsor", "pnlAdBase", "btnClose"}) {
      QCOMPARE(Find<QWidget>(with_line, name)->geometry(), Find<QWidget>(*result, name)->geometry());
    }
  }

  void everyVerdictFitsItsLabel_data() {
    QTest::addColumn<double>("mhz");
    // Rows are named after their speed, so a failure says which one, and every row starts on a new
    // window from init.
    for (double mhz : {2400.0, 1800.0, 1200.0, 900.0, 500.0}) QTest::newRow(qPrintable(QString::number(mhz))) << mhz;
  }

  void everyVerdictFitsItsLabel() {
    QFETCH(double, mhz);
    result->SetSpeed(mhz);
    const QString overflow = TextOverflow(*result);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

  void speedAndVerdictShowTheUnroundedChoice() {
    // 1999.96 reads 2000.0 at one decimal, yet verdict 2 is expected, the choice made from the
    // value before rounding.
    result->SetSpeed(1999.96);
    QCOMPARE(Find<QLabel>(*result, "lblSpeed")->text(), QStringLiteral("2000.0 MHz"));
    QCOMPARE(Find<QLabel>(*result, "lblTip")->text().toStdString(), std::string(app::VerdictText(2)));
    // Changed after the window was built: the next SetSpeed must pick up the new marks.
    divir::SetNumberLocale({",", "."});
    result->SetSpeed(0.0);
    QCOMPARE(Find<QLabel>(*result, "lblSpeed")->text(), QStringLiteral("0,0 MHz"));
    QCOMPARE(Find<QLabel>(*result, "lblTip")->text().toStdString(), std::string(app::VerdictText(5)));
  }

  void theSpeedLineFlashesMaroonThenRed() {
    const char* names[] = {"lblSpeed", "lblArrowRight", "lblArrowLeft"};
    for (const char* name : names) QCOMPARE(TextColour(*Find<QLabel>(*result, name)), TextColour(*result));
    // Three ticks show both the start and the alternation: maroon, red, then maroon again. No time
    // has to pass, since the timer is stopped.
    for (const QColor& expected : {app::style::kMaroon, app::style::kRed, app::style::kMaroon}) {
      result->FlashTick();
      for (const char* name : names) QCOMPARE(TextColour(*Find<QLabel>(*result, name)), expected);
    }
  }

  void theBannersSwapEveryTurn() {
    const auto* first = Find<QLabel>(*result, "imgAd1");
    const auto* second = Find<QLabel>(*result, "imgAd2");
    // isHidden() is asked because this window is never shown: its children are then not visible,
    // hidden or not, and isVisible() would be false for both banners.
    QVERIFY(!first->isHidden());
    QVERIFY(second->isHidden());
    QCOMPARE(first->geometry(), second->geometry());
    result->TurnBanners();
    QVERIFY(first->isHidden());
    QVERIFY(!second->isHidden());
    result->TurnBanners();
    QVERIFY(!first->isHidden());
  }

  void theHandShowsOverEitherBanner_data() {
    QTest::addColumn<QString>("banner");
    QTest::newRow("first") << QStringLiteral("imgAd1");
    QTest::newRow("second") << QStringLiteral("imgAd2");
  }

  void theHandShowsOverEitherBanner() {
    QFETCH(QString, banner);
    auto* picture = result->findChild<app::HotLabel*>(banner);
    const QPointF inside(10, 10);
    QEnterEvent enter(inside, picture->mapTo(result, inside), picture->mapToGlobal(inside));
    // Delivered straight to the label, so the second banner gets it too, although it starts hidden
    // and the window is not on screen.
    QApplication::sendEvent(picture, &enter);
    QCOMPARE(cursors->ScreenCursor(), app::kHandPointCursor);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture, &leave);
    QCOMPARE(cursors->ScreenCursor(), app::kDefaultCursor);
    // A null override cursor means Qt's stack is empty again, so entering and leaving were
    // balanced.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  void movingOverTheFreeSurfaceRestoresTheDefault() {
    result->PointerEntersBanner();
    // The speed label covers x 143 to 363 and y 78 to 107, so (250, 88) lies inside it and the
    // hand must stay.
    MoveOnWindow(QPoint(250, 88));  // over the speed label: not the window's own surface
    QCOMPARE(cursors->ScreenCursor(), app::kHandPointCursor);
    MoveOnWindow(QPoint(4, 340));
    QCOMPARE(cursors->ScreenCursor(), app::kDefaultCursor);
  }

  void theBannersAndTheSponsorTextOpenTheBandwidthMeter_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"imgAd1", "imgAd2", "lblSponsor"}) QTest::newRow(name) << QString::fromLatin1(name);
  }

  void theBannersAndTheSponsorTextOpenTheBandwidthMeter() {
    QFETCH(QString, name);
    ShowExposed();
    auto* link = result->findChild<app::HotLabel*>(name);
    // The second banner starts hidden, so it is brought up before it is clicked.
    link->show();
    QTest::mouseClick(link, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens one address.
    QCOMPARE(opener->opened, std::vector<std::string>{app::SiteAddress("meter")});
  }

  void submitLeavesTheWindowOpenAndCloseEndsIt() {
    ShowExposed();
    QTest::mouseClick(Find<QPushButton>(*result, "btnSubmitScore"), Qt::LeftButton);
    QCOMPARE(opener->opened.size(), std::size_t{1});
    // rfind from position 0 is a prefix test; the values that follow are left unchecked here.
    QVERIFY(opener->opened.front().rfind(app::SiteAddress("korvex/addscore.php?macaddress="), 0) == 0);
    QVERIFY(result->isVisible());
    QTest::mouseClick(Find<QPushButton>(*result, "btnClose"), Qt::LeftButton);
    QVERIFY(!result->isVisible());
  }

  void escapeActsAsClose() {
    ShowExposed();
    result->activateWindow();
    // focusWidget() is null while none of the program's windows is active, so the key press has to
    // wait for this.
    QVERIFY(QTest::qWaitForWindowActive(result));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!result->isVisible());
    QVERIFY(opener->opened.empty());
  }

  void tabReachesTheBandwidthLinkAndBannerAfterTheButtons() {
    // Four steps close the ring: the last Tab returns to the submit button, so there are four
    // stops in all. Neither banner label is a stop of its own; the panel pnlAdBase is.
    QCOMPARE(TabRoad(*result, "btnSubmitScore", 4),
             (QStringList{"btnClose", "lblSponsor", "pnlAdBase", "btnSubmitScore"}));
    QCOMPARE(UnnamedTabStops(*result), QStringList());
    for (const char* name : {"lblSponsor", "pnlAdBase"}) QVERIFY2(ShowsFocus(*Find<QWidget>(*result, name)), name);
  }

  void enterAndSpaceOnTheLinkAndBannerOpenTheBandwidthMeter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (const char* name : {"lblSponsor", "pnlAdBase"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 Enter").arg(QLatin1String(name)))) << QString::fromLatin1(name) << int(Qt::Key_Return);
      QTest::newRow(qPrintable(QStringLiteral("%1 Space").arg(QLatin1String(name)))) << QString::fromLatin1(name) << int(Qt::Key_Space);
    }
  }

  void enterAndSpaceOnTheLinkAndBannerOpenTheBandwidthMeter() {
    QFETCH(QString, name);
    QFETCH(int, key);
    ShowExposed();
    auto* control = result->findChild<QWidget*>(name);
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, static_cast<Qt::Key>(key));
    QCOMPARE(opener->opened, std::vector<std::string>{app::SiteAddress("meter")});
    QVERIFY(result->isVisible());
  }

 private:
  void ShowExposed() {
    result->show();
    QVERIFY(QTest::qWaitForWindowExposed(result));
  }

  // Sends the move to the window itself and leaves the real pointer alone; the position alone
  // tells what lies beneath.
  void MoveOnWindow(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, result->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(result, &move);
  }

  std::unique_ptr<RecordingOpener> opener;
  std::unique_ptr<app::ApplicationCursors> cursors;
  std::unique_ptr<app::MainWindow> main;
  // Owned by main as its Qt child, so it must not be deleted here.
  SpeedResultWindow* result = nullptr;
};

// Runs during static initialisation, before main(). It hands over a factory, so the test object is
// not made until the application exists.
const bool registered = RegisterWindowTest([] { return std::make_unique<SpeedResultWindowTest>(); });

}  // namespace
}  // namespace korvex::test

#include "speed_result_window_test.moc"
