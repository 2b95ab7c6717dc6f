// korvex-report on Windows: the command line as the report reads it, and
// the console it is written on (tools/win32/report_console.h). Arguments
// arrive as UTF-8, the active code page the manifest asks for.

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/win32/report_console.h"

namespace {

// "/?" asks for help on Windows, as "--help" does.
std::vector<std::string> ReportArguments(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::replace(args.begin(), args.end(), std::string("/?"), std::string("--help"));
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  korvex::report::ReportConsole console;
  int exit_code = 1;
  try {
    exit_code = console.Run(ReportArguments(argc, argv));
  } catch (const std::exception& failure) {
    std::cerr << "korvex-report: " << failure.what() << "\n";
  }
  console.HoldOpenIfOwn();
  return exit_code;
}
