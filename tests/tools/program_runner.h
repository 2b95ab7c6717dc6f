#pragma once
// Runs the built korvex-report as a program of its own, its output and
// errors caught in files.

#include <optional>
#include <string>
#include <vector>

#include "tests/tools/report_test_support.h"

namespace korvex::report::test {

// The program with these arguments (without the program name).
RunResult RunProgram(const std::vector<std::string>& args);

// The program with `args`, its report written to a device that is always
// full; nothing where the system has no such device.
std::optional<RunResult> RunProgramIntoFullDevice(const std::vector<std::string>& args);

}  // namespace korvex::report::test
