// The whole road on a replayed processor: a click on the test button, ten
// ticks, the result window with its speed and verdict, and the score address
// that "Submit My CPU Score" opens, character by character.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/behaviour/site.h"
#include "tests/support/test_support.h"
#include "app/qt/main_window.h"
#include "app/qt/speed_result_window.h"
#include "tests/app/qt/window_test.h"

namespace korvex::test {
namespace {

class ScoreRoadTest : public QObject {
  Q_OBJECT

 private slots:
  void clickTestWaitThenSubmitOpensTheScoreAddress() {
    if (!DumpsPresent()) QSKIP("no recorded dumps beside the project");
    // Processor 0 of a two-processor Pentium III, its counter at 2394.99 MHz.
    SimulatedMachineScope machine(DumpPath("intel/intel-pentium-iii-katmai-dual.txt"), 2394.99);
    RecordingOpener opener;
    app::ApplicationCursors cursors;
    app::MainWindow window(opener, cursors);
    QString speed;
    QString verdict;
    QVERIFY(RunTestToResult(window, machine.machine(), [&](QWidget& modal) {
      speed = Find<QLabel>(modal, "lblSpeed")->text();
      verdict = Find<QLabel>(modal, "lblTip")->text();
      QTest::mouseClick(Find<QPushButton>(modal, "btnSubmitScore"), Qt::LeftButton);
    }));

    QCOMPARE(speed, QStringLiteral("2395.0 MHz"));
    QCOMPARE(verdict.toStdString(), std::string(app::VerdictText(1)));
    const std::string expected = std::string(app::SiteBaseUrl()) +
                                 "korvex/addscore.php?macaddress=001B213C4D5E&speed=2395"
                                 "&cpudesc=Intel%20Pentium%20III&vendor=Intel%20Corporation&speedpub=2.4%20Ghz"
                                 "&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7";
    QCOMPARE(opener.opened.size(), std::size_t{1});
    QCOMPARE(opener.opened.front(), expected);
    ProcessDeferredReleases();
  }
};

const bool registered = RegisterWindowTest([] { return std::make_unique<ScoreRoadTest>(); });

}  // namespace
}  // namespace korvex::test

#include "score_road_test.moc"
