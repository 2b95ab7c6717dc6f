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

// Standard outputs that take nothing: a device that is always full, or none.
enum class UnwritableOutput { FullDevice, Closed };

// The program with `args`, its report written to `output`; nothing where the
// system cannot give the program such an output.
std::optional<RunResult> RunProgramWithUnwritableOutput(UnwritableOutput output, const std::vector<std::string>& args);

}  // namespace korvex::report::test
