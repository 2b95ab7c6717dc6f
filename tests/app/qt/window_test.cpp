/*
 * Runs the registered window tests one after another and gives them helpers for driving windows.
 * The tests hand in factories before main() starts; main() sets up the application and a simulated
 * machine, then makes each test and runs it. The helper that looks into modal windows works from
 * the event loop, so it must be queued before the step that opens the window.
 */
#include "tests/app/qt/window_test.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "tests/support/test_support.h"

namespace korvex::test {
namespace {

std::vector<TestFactory>& Factories() {
  // Built on first use, so a test file may register whatever the order in which the files' statics
  // are initialised.
  static std::vector<TestFactory> factories;
  return factories;
}

platform::SimulatedMachine* run_machine = nullptr;

void InspectWhenShown(const std::function<void(QWidget&)>& inspect, int tries_left) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) {
    // Starting with 100 tries gives up to 101 looks, one per queued timer; after that it stops
    // silently and the inspector never runs.
    if (tries_left > 0) QTimer::singleShot(0, [inspect, tries_left] { InspectWhenShown(inspect, tries_left - 1); });
    return;
  }
  inspect(*modal);
  modal->close();
}

}  // namespace

bool RegisterWindowTest(TestFactory factory) {
  Factories().push_back(std::move(factory));
  return true;
}

platform::SimulatedMachine& RunMachine() { return *run_machine; }

void WhenModalShown(std::function<void(QWidget&)> inspect) {
  QTimer::singleShot(0, [inspect = std::move(inspect)] { InspectWhenShown(inspect, 100); });
}

void ProcessDeferredReleases() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool RunTestToResult(app::MainWindow& window, platform::SimulatedMachine& machine,
                     std::function<void(QWidget&)> at_result) {
  window.show();
  if (!QTest::qWaitForWindowActive(&window)) return false;
  QTest::mouseClick(Find<QPushButton>(window, "btnTestSpeed"), Qt::LeftButton);
  Find<QTimer>(window, "tmrPass")->stop();  // the ticks pass on the virtual clock below
  Find<QTimer>(window, "tmrAnim")->stop();
  // Queued before the ticks, because the result window opens during them.
  WhenModalShown(std::move(at_result));
  for (int tick = 0; tick < app::kTicksPerTest; ++tick) {
    machine.AdvanceMs(300);
    window.CountdownTick();
  }
  return true;
}

QStringList TabRoad(QWidget& window, const char* start, int steps) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return {QStringLiteral("window not active")};
  Find<QWidget>(window, start)->setFocus(Qt::TabFocusReason);
  QStringList road;
  for (int i = 0; i < steps; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    road << QApplication::focusWidget()->objectName();
  }
  return road;
}

QStringList UnnamedTabStops(const QWidget& window) {
  QStringList unnamed;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    // TabFocus is one bit of the policy, so StrongFocus and WheelFocus count as well.
    if ((control->focusPolicy() & Qt::TabFocus) && control->accessibleName().isEmpty()) {
      unnamed << control->objectName();
    }
  }
  return unnamed;
}

bool ShowsFocus(QWidget& control) {
  control.clearFocus();
  const QImage without = control.grab().toImage();
  control.setFocus(Qt::TabFocusReason);
  const QImage with = control.grab().toImage();
  // The two pictures must differ, so focus that is held but not drawn fails.
  return control.hasFocus() && with != without;
}

}  // namespace korvex::test

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The tests decide when windows close; no closing window ends the run.
  QApplication::setQuitOnLastWindowClosed(false);
  korvex::test::SimulatedMachineScope machine(
      korvex::test::DumpOf({{{0, korvex::test::VendorLeaf("GenuineIntel", 1)}, {1, {0x0F29, 0, 0, 0}}}}),
      korvex::test::kRunMhz);
  korvex::test::run_machine = &machine.machine();
  int failures = 0;
  for (const auto& factory : korvex::test::Factories()) {
    const std::unique_ptr<QObject> test = factory();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  // Folded to 0 or 1, since some platforms keep only the low byte of an exit status and 256 would
  // read as 0.
  return failures == 0 ? 0 : 1;
}
