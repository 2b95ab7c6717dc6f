// Every window's texts whole in one common desktop font at one scaling, both
// named on the command line: `test_app_qt_fonts "Noto Sans" 1.5`. The font
// is the only one fontconfig knows for the run, so the windows' Tahoma and
// the desktop's sans-serif both come out in it; the windows keep their sizes
// and fit their texts to them.

#include <QApplication>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/qt/about_window.h"
#include "app/qt/application_cursors.h"
#include "app/qt/main_window.h"
#include "app/qt/speed_result_window.h"
#include "app/qt/unopened_address_box.h"
#include "app/qt/window_style.h"
#include "tests/app/fonts/font_config.h"
#include "tests/app/support/recorders.h"
#include "tests/app/support/text_overflow.h"
#include "tests/support/test_support.h"

namespace korvex::test {
namespace {

// What ctest counts as skipped: the font is not installed here.
constexpr int kSkipped = 77;

class TextFitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    opener = std::make_unique<RecordingOpener>();
    cursors = std::make_unique<app::ApplicationCursors>();
    main = std::make_unique<app::MainWindow>(*opener, *cursors);
  }

  void cleanup() {
    main.reset();
    cursors.reset();
    opener.reset();
  }

  void mainWindow() {
    const QString overflow = TextOverflow(*main);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    QCOMPARE(main->size(), QSize(401, 513));
  }

  void resultWindow_data() {
    QTest::addColumn<double>("mhz");
    QTest::addColumn<std::optional<app::CoreClockFacts>>("core_clock");
    // One speed for each verdict, and the core clock line under the speed in
    // its two longest forms, wide digits.
    for (double mhz : {2400.0, 1800.0, 1200.0, 900.0, 500.0}) {
      QTest::newRow(qPrintable(QString::number(mhz))) << mhz << std::optional<app::CoreClockFacts>();
    }
    QTest::newRow("core clock line") << 8888.8
                                     << std::optional<app::CoreClockFacts>({.mhz = 8888.8, .spread_pct = 88.8});
    QTest::newRow("core clock line, rated, in a virtual machine")
        << 8888.8
        << std::optional<app::CoreClockFacts>(
               {.mhz = 8888.8, .spread_pct = 88.8, .rated_pct = 888.8, .virtual_machine = true});
  }

  void resultWindow() {
    QFETCH(double, mhz);
    QFETCH(std::optional<app::CoreClockFacts>, core_clock);
    app::SpeedResultWindow result(*main, *opener, [core_clock] { return core_clock; });
    result.SetSpeed(mhz);
    const QString overflow = TextOverflow(result);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    QCOMPARE(result.size(), QSize(508, 386));
  }

  void aboutWindow() {
    app::AboutWindow about(*main, *opener);
    const QString overflow = TextOverflow(about);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

  void unopenedAddress() {
    app::UnopenedAddressDialog notice(main.get(), "https://korvex.example/korvex/addscore.php?speed=2400.0");
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    const QString overflow = TextOverflow(notice);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

 private:
  std::unique_ptr<RecordingOpener> opener;
  std::unique_ptr<app::ApplicationCursors> cursors;
  std::unique_ptr<app::MainWindow> main;
};

}  // namespace
}  // namespace korvex::test

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: test_app_qt_fonts FAMILY SCALE\n";
    return 2;
  }
  const std::string family = argv[1];
  const QTemporaryDir folder;
  const auto config = korvex::test::MakeSingleFontConfig(family, folder.path().toStdString());
  if (!config) {
    std::cout << "skipped: the font " << family << " is not installed (scripts/install-deps.sh installs it)\n";
    return korvex::test::kSkipped;
  }
  setenv("FONTCONFIG_FILE", config->c_str(), 1);
  setenv("QT_SCALE_FACTOR", argv[2], 1);

  int toolkit_argc = 1;
  QApplication application(toolkit_argc, argv);
  const QString used = QFontInfo(korvex::app::style::WindowFont()).family();
  if (used != QString::fromStdString(family)) {
    std::cerr << "the windows' font is " << used.toStdString() << ", not " << family << "\n";
    return 1;
  }
  std::cout << "font " << family << ", scale " << application.devicePixelRatio() << "\n";
  korvex::test::SimulatedMachineScope machine(
      korvex::test::DumpOf({{{0, korvex::test::VendorLeaf("GenuineIntel", 1)}, {1, {0x0F29, 0, 0, 0}}}}), 2400.0);
  korvex::test::TextFitTest test;
  return QTest::qExec(&test, toolkit_argc, argv);
}

#include "text_fit_test.moc"
