// The main window, headless: its controls, the keyboard road to the hidden
// donation button, the progress bar, and the modal roads to the result window
// and out through the About window.

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/behaviour/site.h"
#include "app/qt/about_window.h"
#include "app/qt/main_window.h"
#include "app/qt/speed_result_window.h"
#include "tests/app/qt/window_test.h"
#include "app/qt/window_style.h"

namespace korvex::test {
namespace {

using app::MainWindow;

// Each test function and data row gets a new window from init. Tests of the countdown stop the
// timers and call the ticks by hand, so the outcome depends on the number of ticks and not on time
// passing. Tests of modal windows leave their look inside to a callback set up beforehand, because
// the call that shows such a window doesn't return while it is up.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    opener = std::make_unique<RecordingOpener>();
    cursors = std::make_unique<app::ApplicationCursors>();
    window = std::make_unique<MainWindow>(*opener, *cursors);
  }

  // The window was built over the cursors and the opener, so it goes before both.
  void cleanup() {
    window.reset();
    cursors.reset();
    opener.reset();
  }

  void captionAndFixedClientSize() {
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Korvex 2.7")));
    QVERIFY(window->windowTitle().contains(QStringLiteral("Quenwick Software")));
    QCOMPARE(window->size(), QSize(401, 513));
    // Equal smallest and largest sizes fix the window at 401 by 513.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->font().pointSize(), 8);
    QCOMPARE(window->font(), app::style::WindowFont());
  }

  // Each row is named after its control, so a failure points to it. The ampersand is part of the
  // text property: "&Close" shows as Close and answers to Alt+C.
  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const std::pair<const char*, const char*> rows[] = {
        {"btnTestSpeed", "&Test My Speed!"},
        {"btnViewOnlineScores", "&View Online CPU Scores"},
        {"btnClose", "&Close"},
        {"Button2", "PayPal Donate"},
        {"lblAtivaBold", "Test the REAL speed of your CPU "},
        {"lblInfoa3",
         "Wouldn't it be nice to know how fast your processor really IS running?  Have you really just bought a "
         "super-fast 8 Ghz Intel Core 2 Duo or AMD Phenom?  Or have you been sold a speedless imposter?"},
        {"lblSpeedTest", "Get the low-down on your processor speed here!"},
        {"lblTicks",
         "0                            25                               50                             75          "
         "                  100"},
        {"lblInfo",
         "Remember, for the most accurate speed test, I need exclusive access to your CPU.  So please close all "
         "other applications."},
        {"lblSmile", "Accurate speed testing ahead"},
        {"lblWorksforall", "Please make sure that you:"},
        {"lblTips", "- Close CPU intensive applications"},
        {"lblInfo2",
         "Click the \"Test My Speed\" button and wait just a short while.  You'll soon have the defacto, definitive, "
         "numero uno result on your hard-working central processor."},
        {"lblInstructTestSpeed", "Click here to start your speed test"},
        {"lblViewScores", "Click here to view other people's CPU scores"},
        {"lblOstrel", "Korvex"},
    };
    for (const auto& [name, caption] : rows) QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
  }

  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // Looked up as a plain QObject, because the rows mix buttons and labels and both have a text
    // property.
    const QObject* control = window->findChild<QObject*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->property("text").toString(), caption);
  }

  void controlsLookAsDesigned() {
    const auto* test = Find<QPushButton>(*window, "btnTestSpeed");
    QVERIFY(test->font().bold());
    QCOMPARE(test->palette().color(QPalette::ButtonText), app::style::kGreen);
    QCOMPARE(Find<QLabel>(*window, "lblSpeedTest")->palette().color(QPalette::WindowText), app::style::kBlue);
    QCOMPARE(Find<QLabel>(*window, "lblInstructTestSpeed")->palette().color(QPalette::WindowText),
             app::style::kRed);
    QCOMPARE(Find<QWidget>(*window, "pnlBar")->size(), QSize(285, 40));
    // One pixel less than the panel on each side: 285 - 2 is 283 and 40 - 2 is 38. The bar test
    // counts on this offset of 1.
    QCOMPARE(Find<QWidget>(*window, "pbDownload")->size(), QSize(283, 38));
    QCOMPARE(Find<QLabel>(*window, "imgSmileDownload")->size(), QSize(54, 43));
    QCOMPARE(Find<QLabel>(*window, "imgSmileDownload")->pixmap().size(), QSize(54, 43));
    QCOMPARE(Find<QLabel>(*window, "imgRAS")->pixmap().size(), QSize(54, 43));
    QVERIFY(!Find<QLabel>(*window, "imgInstructions")->pixmap().isNull());
    const QString overflow = TextOverflow(*window);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

  // The client area is 513 high and the button starts at 582, so it can't be seen or clicked. It
  // is placed out of sight and not hidden through Qt, since a hidden widget would drop out of the
  // tab order.
  void button2LiesBelowTheClientArea() {
    const auto* hidden = Find<QPushButton>(*window, "Button2");
    QCOMPARE(hidden->y(), 582);
    QVERIFY(!window->rect().intersects(hidden->geometry()));
    QVERIFY(hidden->focusPolicy() & Qt::TabFocus);
  }

  // Four presses visit the four buttons and come back to the first, which shows that the ring is
  // closed. Button2 takes its turn between the scores and Close.
  void tabVisitsTheButtonsInOrder() {
    ShowActive();
    const char* order[] = {"btnTestSpeed", "btnViewOnlineScores", "Button2", "btnClose", "btnTestSpeed"};
    Find<QPushButton>(*window, order[0])->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
      // The focus widget is asked for anew on each round, because every press moves the focus on.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
    }
  }

  void tabToTheHiddenButtonThenPressOpensTheDonationPage_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
  }

  void tabToTheHiddenButtonThenPressOpensTheDonationPage() {
    QFETCH(int, key);
    ShowActive();
    // One Tab from here leads to Button2, as the tab order test shows, so the key after it lands
    // on the button nobody sees.
    Find<QPushButton>(*window, "btnViewOnlineScores")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(opener->opened, std::vector<std::string>{app::SiteAddress("korvex/paypal.htm")});
  }

  void everyTabStopHasAnAccessibleName() { QCOMPARE(UnnamedTabStops(*window), QStringList()); }

  void viewScoresOpensTheScoreList() {
    ShowActive();
    QTest::mouseClick(Find<QPushButton>(*window, "btnViewOnlineScores"), Qt::LeftButton);
    QCOMPARE(opener->opened, std::vector<std::string>{app::SiteAddress("korvex/cpulist.php")});
  }

  // Both timers have their intervals from the start but stay idle until the button is clicked.
  void theTestButtonStartsBothTimersInTheirRhythm() {
    auto* pass = Find<QTimer>(*window, "tmrPass");
    auto* anim = Find<QTimer>(*window, "tmrAnim");
    QCOMPARE(pass->interval(), 300);
    QCOMPARE(anim->interval(), 180);
    QVERIFY(!pass->isActive());
    QVERIFY(!anim->isActive());
    ShowActive();
    QTest::mouseClick(Find<QPushButton>(*window, "btnTestSpeed"), Qt::LeftButton);
    QVERIFY(pass->isActive());
    QVERIFY(anim->isActive());
    // Starting a running QTimer again gives it a new id, so an unchanged id shows that the second
    // StartTest left the countdown alone.
    const int pass_timer = pass->timerId();
    window->StartTest();
    QCOMPARE(pass->timerId(), pass_timer);  // a second click does not restart the timer
    pass->stop();
    anim->stop();
  }

  void theBarIsBlueUpToItsWidthOverTheBlackPanel() {
    window->StartTest();
    // StartTest sets the timers going; with them stopped, only the four ticks made here move the
    // bar.
    StopTimers();
    for (int tick = 0; tick < 4; ++tick) window->CountdownTick();
    // Four tenths of the paint box's 283 pixels is 113.2, cut to 113.
    QCOMPARE(window->Behaviour().BarWidth(), 113);
    // grab() paints the panel with its children into a picture, so the window need not be shown.
    const QImage bar = Find<QWidget>(*window, "pnlBar")->grab().toImage();
    // The paint box sits one pixel inside the panel's bevel.
    QCOMPARE(QColor(bar.pixel(1 + 112, 20)), app::style::kBlue);
    // A width of 113 fills box columns 0 to 112. With the offset of 1, panel column 113 is the
    // last blue one and 114 the first black one; row 20 lies halfway down.
    QCOMPARE(QColor(bar.pixel(1 + 113, 20)), app::style::kBlack);
  }

  // The second tick has to bring back the first picture, so the animation is a cycle of two
  // frames.
  void theAnimationShowsTheOtherFrame() {
    const auto* smile = Find<QLabel>(*window, "imgSmileDownload");
    const QImage first = smile->pixmap().toImage();
    window->AnimationTick();
    QVERIFY(smile->pixmap().toImage() != first);
    window->AnimationTick();
    QCOMPARE(smile->pixmap().toImage(), first);
  }

  void theTenthTickMeasuresAndShowsTheResultModally() {
    ShowActive();
    QTest::mouseClick(Find<QPushButton>(*window, "btnTestSpeed"), Qt::LeftButton);
    StopTimers();
    // Stops one tick short of a whole test, and the line after it holds that no result window
    // exists by then.
    for (int tick = 1; tick < app::kTicksPerTest; ++tick) window->CountdownTick();
    QVERIFY(window->findChildren<app::SpeedResultWindow*>().isEmpty());

    // Empties the log so that the calls found in it below come from the last tick alone.
    RunMachine().ClearLogs();
    QString shown_speed;
    QString shown_verdict;
    bool main_blocked = false;
    // Has to be set up before the last tick, which doesn't return while the result is shown. What
    // the callback sees is kept in locals and checked afterwards.
    WhenModalShown([&](QWidget& modal) {
      auto* result = qobject_cast<app::SpeedResultWindow*>(&modal);
      // With another kind of window the texts stay empty and `main_blocked` stays false, so the
      // checks below fail.
      if (result == nullptr) return;
      shown_speed = Find<QLabel>(*result, "lblSpeed")->text();
      shown_verdict = Find<QLabel>(*result, "lblTip")->text();
      main_blocked = result->isModal() && result->parentWidget() == window.get();
    });
    window->CountdownTick();

    QCOMPARE(shown_speed, QStringLiteral("2400.0 MHz"));
    QCOMPARE(shown_verdict.toStdString(), std::string(app::VerdictText(1)));
    QVERIFY(main_blocked);
    const std::vector<std::string> log = RunMachine().CallLog();
    // Asks only that the measurement slept for 500 at some point, not where in the log it did.
    QVERIFY(std::find(log.begin(), log.end(), "sleep 500") != log.end());
    // StopTimers has already stopped both, so this holds that the last tick doesn't start them
    // again.
    QVERIFY(!Find<QTimer>(*window, "tmrPass")->isActive());
    QVERIFY(!Find<QTimer>(*window, "tmrAnim")->isActive());
    // The result window may be released later than it closes, so pending releases run before its
    // absence is checked.
    ProcessDeferredReleases();
    QVERIFY(window->findChildren<app::SpeedResultWindow*>().isEmpty());
  }

  // Close during a running test: About comes up with both timers stopped.
  void closeHidesShowsAboutThenEnds() {
    ShowActive();
    window->StartTest();
    // The spy has to listen before the click, since Closed comes while the click is still being
    // handled.
    QSignalSpy closed(window.get(), &MainWindow::Closed);
    bool about_shown = false;
    bool main_hidden = false;
    bool timers_stopped = false;
    // All three flags start as false, so they also fail the test if no modal window comes up.
    WhenModalShown([&](QWidget& modal) {
      about_shown = qobject_cast<app::AboutWindow*>(&modal) != nullptr;
      main_hidden = window->isHidden();
      timers_stopped = !Find<QTimer>(*window, "tmrPass")->isActive() && !Find<QTimer>(*window, "tmrAnim")->isActive();
      // Closed must wait for About: the count is 0 while About is up and 1 once the click has
      // returned.
      QCOMPARE(closed.count(), 0);
    });
    QTest::mouseClick(Find<QPushButton>(*window, "btnClose"), Qt::LeftButton);
    QVERIFY(about_shown);
    QVERIFY(main_hidden);
    QVERIFY(timers_stopped);
    QCOMPARE(closed.count(), 1);
    ProcessDeferredReleases();
    QVERIFY(window->findChildren<app::AboutWindow*>().isEmpty());
  }

  // close() takes the same road as the title bar's button. Unlike btnClose it brings up no About
  // window, yet it still stops the countdown and reports Closed once.
  void theTitleBarCloseEndsAtOnce() {
    ShowActive();
    window->StartTest();
    QSignalSpy closed(window.get(), &MainWindow::Closed);
    QVERIFY(window->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(window->findChildren<app::AboutWindow*>().isEmpty());
    QVERIFY(!Find<QTimer>(*window, "tmrPass")->isActive());
  }

 private:
  // Key tests need an active window, because without one the application has no focus widget to
  // send the keys to.
  void ShowActive() {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }

  // The tests run the ticks themselves.
  void StopTimers() {
    // Of use only after a test has been started, since starting one sets both timers going.
    Find<QTimer>(*window, "tmrPass")->stop();
    Find<QTimer>(*window, "tmrAnim")->stop();
  }

  // Destroyed in reverse order, so the window goes first here too, as in cleanup.
  std::unique_ptr<RecordingOpener> opener;
  std::unique_ptr<app::ApplicationCursors> cursors;
  std::unique_ptr<MainWindow> window;
};

// Initialising this constant registers the factory; the value is not read.
const bool registered = RegisterWindowTest([] { return std::make_unique<MainWindowTest>(); });

}  // namespace
}  // namespace korvex::test

#include "main_window_test.moc"
