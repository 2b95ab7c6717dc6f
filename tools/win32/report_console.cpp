#include "tools/win32/report_console.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <sstream>

#include "platform/win32/wide_text.h"
#include "text/utf8.h"
#include "tools/command_line.h"
#include "tools/report_main.h"

namespace korvex::report {
namespace {

constexpr std::wstring_view kPressAnyKey = L"\nPress any key to close this window.";

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The console lists the processes attached to it: this one alone when
// Windows opened the console for it, as it does for a program started from
// Explorer; a Command Prompt's console lists cmd.exe too.
bool ConsoleIsOwn() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

// In pieces: older consoles refuse a single write of more than about 64 KB.
bool Write(HANDLE console, std::wstring_view text) {
  constexpr std::size_t kPiece = 8192;
  while (!text.empty()) {
    std::size_t size = std::min(kPiece, text.size());
    if (size < text.size() && IS_HIGH_SURROGATE(text[size - 1])) --size;  // a pair stays whole
    DWORD written = 0;
    if (WriteConsoleW(console, text.data(), static_cast<DWORD>(size), &written, nullptr) == 0 || written != size) {
      return false;
    }
    text.remove_prefix(size);
  }
  return true;
}

// The columns the widest line of `utf8` takes: one per character.
int WidestLineColumns(std::string_view utf8) {
  std::size_t widest = 0;
  for (std::size_t start = 0; start <= utf8.size();) {
    const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
    widest = std::max(widest, text::Utf8Length(utf8.substr(start, end - start)));
    start = end + 1;
  }
  return static_cast<int>(widest);
}

// Grows the console's buffer to hold `text` whole, so that it can be
// scrolled back to, without a line wrapping, and widens its window as far as
// the screen allows; a console already as large is left as it is.
void GrowFor(HANDLE console, std::string_view text) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return;
  const int columns = WidestLineColumns(text);
  const auto rows = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + info.dwCursorPosition.Y + 2;
  const COORD size{static_cast<SHORT>(std::max<int>(info.dwSize.X, columns)),
                   static_cast<SHORT>(std::clamp<int>(rows, info.dwSize.Y, SHRT_MAX))};
  if ((size.X != info.dwSize.X || size.Y != info.dwSize.Y) && !SetConsoleScreenBufferSize(console, size)) return;
  const int shown = std::min<int>(size.X, GetLargestConsoleWindowSize(console).X);
  if (shown <= info.srWindow.Right - info.srWindow.Left + 1) return;
  SMALL_RECT window = info.srWindow;
  window.Left = 0;
  window.Right = static_cast<SHORT>(shown - 1);
  SetConsoleWindowInfo(console, TRUE, &window);
}

}  // namespace

ReportConsole::ReportConsole()
    : out_(GetStdHandle(STD_OUTPUT_HANDLE)), out_is_console_(IsConsole(out_)), own_console_(ConsoleIsOwn()) {
  // Messages on standard error are UTF-8 bytes, as the report's texts are.
  if (IsConsole(GetStdHandle(STD_ERROR_HANDLE))) {
    previous_output_code_page_ = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
}

ReportConsole::~ReportConsole() {
  if (previous_output_code_page_ != 0) SetConsoleOutputCP(previous_output_code_page_);
}

int ReportConsole::Run(const std::vector<std::string>& args) {
  if (!out_is_console_) return RunReport(args, std::cout, std::cerr);
  // While the clocks are measured, the report's progress line on standard
  // error (the same console) says what it measures; it wipes itself after.
  std::ostringstream text;
  const int exit_code = RunReport(args, text, std::cerr);
  GrowFor(out_, text.str());
  if (!Write(out_, platform::Wide(text.str()))) {
    std::cerr << "korvex-report: the report could not be written\n";
    return kExitDumpUnreadable;
  }
  return exit_code;
}

void ReportConsole::HoldOpenIfOwn() const {
  if (!own_console_) return;
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE) {
    Write(output, kPressAnyKey);
    CloseHandle(output);
  }
  // Keys pressed while the report was made do not count.
  FlushConsoleInputBuffer(input);
  INPUT_RECORD event{};
  DWORD read = 0;
  while (ReadConsoleInputW(input, &event, 1, &read) != 0 && read == 1) {
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) break;
  }
  CloseHandle(input);
}

}  // namespace korvex::report
