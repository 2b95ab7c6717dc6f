#pragma once
// The program: the main window and the message loop until it closes.

namespace korvex::win32 {

inline constexpr int kNoDisplayStatus = 1;

// Runs the program and returns its exit status. Without a display to show
// the window on, it says so in one line on standard error (where there is
// one) and returns kNoDisplayStatus.
int RunProgram();

}  // namespace korvex::win32
