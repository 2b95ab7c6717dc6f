#pragma once
// korvex-report on a Windows console. The report reaches the console as
// Unicode, whatever the console's code page, with the console widened to its
// widest line so that no line wraps, and tall enough to scroll back through; while the clocks are measured a line
// says so; and on a console of its own (the program double-clicked, the
// console opened for it alone and closing with it) the program waits for a
// key before it ends, so that the report can be read. Written to a file or
// a pipe, the report is the same bytes as on Linux.

#include <windows.h>

#include <string>
#include <vector>

namespace korvex::report {

class ReportConsole {
 public:
  ReportConsole();
  ~ReportConsole();
  ReportConsole(const ReportConsole&) = delete;
  ReportConsole& operator=(const ReportConsole&) = delete;

  // The report for `args` (without the program name); returns the exit code.
  int Run(const std::vector<std::string>& args);
  // On a console of its own: "Press any key to close this window.", and
  // returns once a key is pressed.
  void HoldOpenIfOwn() const;

 private:
  HANDLE out_;
  bool out_is_console_;
  bool own_console_;
  UINT previous_output_code_page_ = 0;
};

}  // namespace korvex::report
