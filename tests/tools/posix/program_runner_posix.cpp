// The program run through the shell; every argument is quoted.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/tools/program_runner.h"

namespace korvex::report::test {
namespace {

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string Contents(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The report goes where the shell redirection `out` sends it.
RunResult RunInto(const std::vector<std::string>& args, const std::string& out) {
  const TempFile err("");
  // The macro is a string literal, joined to the quotes around it at compile time.
  std::string command = "'" KORVEX_REPORT_PROGRAM "'";
  for (const auto& arg : args) command += " '" + arg + "'";
  command += " " + out + " 2>'" + err.path() + "'";
  const int status = std::system(command.c_str());
  RunResult run;
  // A program ended by a signal has no exit code. It gets -1, which matches none of the codes the
  // tests expect.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = Contents(err.path());
  return run;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& args) {
  // Created before the run, so the shell writes into a file whose path is already known.
  const TempFile out("");
  RunResult run = RunInto(args, ">'" + out.path() + "'");
  run.out = Contents(out.path());
  return run;
}

std::optional<RunResult> RunProgramWithUnwritableOutput(UnwritableOutput output, const std::vector<std::string>& args) {
  // ">&-" has the shell close standard output before the program starts. The `out` of the result
  // stays empty here, since nothing catches it.
  if (output == UnwritableOutput::Closed) return RunInto(args, ">&-");
  // Not every system has this device; where it cannot be opened there is nothing to run against.
  if (!std::ifstream("/dev/full")) return std::nullopt;
  return RunInto(args, ">/dev/full");
}

}  // namespace korvex::report::test
