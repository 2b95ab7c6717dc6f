#pragma once
// korvex-report from the command line to the exit code, with its streams
// passed in, so that tests run it in-process.

#include <ostream>
#include <string>
#include <vector>

namespace korvex::report {

// `args` without the program name. Returns the exit code: 0 done, 1 a dump
// that cannot be read (one line "korvex-report: FILE:LINE: what is wrong")
// or a report that cannot be written, 2 a usage error (with the usage).
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvex::report
