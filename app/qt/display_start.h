#pragma once
// Starting without a display. The toolkit's own answer to a display it cannot
// reach is to abort, leaving a core dump; the program says so in one sentence
// and ends with a failure status instead.

namespace korvex::app {

inline constexpr int kNoDisplayStatus = 1;

// Whether the environment names a display at all: a platform chosen in
// QT_QPA_PLATFORM, or an X or Wayland display.
bool DisplayNamed();
// Writes the one sentence on standard error and returns kNoDisplayStatus.
int ReportNoDisplay();

// While it lives, a platform plugin that fails to start ends the program
// through ReportNoDisplay; the plugin's own notes on the way there are kept back.
class DisplayStartGuard {
 public:
  DisplayStartGuard();
  ~DisplayStartGuard();
  DisplayStartGuard(const DisplayStartGuard&) = delete;
  DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};

}  // namespace korvex::app
