#pragma once
// What the tests of the Windows program's windows share: a processor made by
// hand for the library, the main window on a recording opener, finding
// controls by number, keys and clicks delivered as the message loop would,
// and a look into whichever window is shown modally.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/main_window.h"
#include "tests/app/support/recorders.h"
#include "tests/support/test_support.h"

namespace korvex::test {

// The time-stamp counter of the machine the windows measure on.
inline constexpr double kTestMhz = 2400.0;

// The control numbered `id` anywhere inside `window`.
HWND Descendant(HWND window, int id);
template <class Kind>
Kind& ControlOf(HWND window, int id) {
  return dynamic_cast<Kind&>(*win32::Control::FromHandle(Descendant(window, id)));
}
SIZE ClientSize(HWND window);
// The place of `control` in the client area of its top-level window.
RECT PlaceInWindow(HWND control);
LOGFONTW FontOf(HWND control);
// The labels of `window` whose text does not fit their place.
std::vector<std::wstring> ClippedLabels(HWND window);

// A key pressed and released on the focused control, through the program's
// own keyboard handling as its message loop runs it.
void PressKey(UINT key);
// A character typed with Alt held, as for an & accelerator.
void PressAlt(wchar_t character);
// A click with the pointer on a control that answers the pointer.
void ClickControl(HWND control);

// Runs `inspect` on the next window shown modally, from inside its modal
// loop; the inspection must close it. Whether a window was shown modally
// and inspected is `*ran`.
void WhenModalShown(std::function<void(win32::Form&)> inspect, bool* ran);

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Whether the main window has ended the program (its quit message is taken).
  bool QuitPosted();

  std::optional<SimulatedMachineScope> machine;
  RecordingOpener opener;
  win32::ApplicationCursors cursors;
  std::optional<win32::MainWindow> main_window;
};

}  // namespace korvex::test
