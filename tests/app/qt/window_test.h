#pragma once
// What the window tests share: their registry and runner, the simulated
// machine the whole run measures on, the program's own cursor table with a
// recording opener, and checks of the controls that a user would see.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/qt/application_cursors.h"
#include "app/qt/main_window.h"
#include "tests/app/support/recorders.h"
#include "tests/app/support/text_overflow.h"
#include "platform/simulated/simulated_machine.h"

namespace korvex::test {

// Test objects register themselves; the runner executes each in turn.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool RegisterWindowTest(TestFactory factory);

// The simulated machine of this run: its time-stamp counter runs at kRunMhz.
inline constexpr double kRunMhz = 2400.0;
platform::SimulatedMachine& RunMachine();

// Once the next modal window is on screen, hands it to `inspect` and closes it.
void WhenModalShown(std::function<void(QWidget&)> inspect);
// Releases the windows whose deferred release is pending.
void ProcessDeferredReleases();

// The road to the result window on the virtual clock: shows `window`, clicks
// "Test My Speed!" and lets the ten ticks pass on `machine`, 300 ms each; the
// result window, once shown modally, goes to `at_result`, and closes after it.
// False when the main window never became active.
bool RunTestToResult(app::MainWindow& window, platform::SimulatedMachine& machine,
                     std::function<void(QWidget&)> at_result);

// The object names that Tab visits from the control named `start`, `steps` presses.
QStringList TabRoad(QWidget& window, const char* start, int steps);
// The controls that Tab reaches in `window` whose accessible name is empty.
QStringList UnnamedTabStops(const QWidget& window);
// Whether `control` looks different with the focus than without it.
bool ShowsFocus(QWidget& control);


template <class Widget>
Widget* Find(const QObject& parent, const char* name) {
  return parent.findChild<Widget*>(QString::fromLatin1(name));
}

}  // namespace korvex::test
