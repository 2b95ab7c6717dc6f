// korvex-report: everything the diVir40 library knows about the processors.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/report_main.h"

int main(int argc, char** argv) {
  try {
    return korvex::report::RunReport(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "korvex-report: " << failure.what() << "\n";
    return 1;
  }
}
