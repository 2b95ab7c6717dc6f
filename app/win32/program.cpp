/*
 * Puts the program's objects together and runs the message loop. The openers and cursors are
 * declared before the main window that refers to them, so they are destroyed after it.
 */
#include "app/win32/program.h"

#include <windows.h>
#include <commctrl.h>

#include <string_view>

#include "app/win32/application_cursors.h"
#include "app/win32/shell_url_opener.h"
#include "app/win32/unopened_address_box.h"
#include "app/win32/main_window.h"

namespace korvex::win32 {
namespace {

int ReportNoDisplay() {
  constexpr std::string_view kMessage =
      "korvex: no graphical display could be opened, so the program cannot show its window.\r\n";
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A program without a console may have no error handle; the message is then dropped, but the
  // status is still returned.
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(error, kMessage.data(), static_cast<DWORD>(kMessage.size()), &written, nullptr);
  }
  return kNoDisplayStatus;
}

}  // namespace

int RunProgram() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  ShellUrlOpener shell;
  ApplicationCursors cursors;
  UnopenedAddressBox notice(cursors);
  app::NoticingOpener opener(shell, notice);
  MainWindow main_window(opener, cursors);
  if (main_window.Handle() == nullptr) return ReportNoDisplay();
  // The shell opener is made before any window exists, so it gets its parent here.
  shell.SetParent(main_window.Handle());
  main_window.Show();
  return Form::RunMessageLoop();
}

}  // namespace korvex::win32
