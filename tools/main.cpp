// korvex-report: everything the diVir40 library knows about the processors.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/report_main.h"

int main(int argc, char** argv) {
  // Nothing here writes through C's streams: the report is written through a
  // buffer of the standard output's own rather than handed to C's piece by piece.
  std::ios::sync_with_stdio(false);
  try {
    return korvex::report::RunReport(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "korvex-report: " << failure.what() << "\n";
    return 1;
  }
}
