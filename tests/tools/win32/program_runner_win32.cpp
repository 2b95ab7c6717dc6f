// The program started directly with CreateProcessA, no shell in between; its
// output and errors go to files opened for it.

#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/tools/program_runner.h"

namespace korvex::report::test {
namespace {

// Read as text, so the program's line ends (CR LF on Windows) come back as
// the tests write them.
std::string Contents(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// A file the child writes to, handed down as one of its standard streams.
HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every argument quoted; the tests' arguments hold no quotes of their own.
std::string CommandLine(const std::vector<std::string>& args) {
  std::string line = "\"" KORVEX_REPORT_PROGRAM "\"";
  for (const auto& arg : args) line += " \"" + arg + "\"";
  return line;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& args) {
  const TempFile out("");
  const TempFile err("");
  const HANDLE out_file = InheritableFile(out.path());
  const HANDLE err_file = InheritableFile(err.path());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out_file;
  startup.hStdError = err_file;
  PROCESS_INFORMATION process{};
  std::string line = CommandLine(args);
  RunResult run;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.exit_code = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out_file);
  CloseHandle(err_file);
  run.out = Contents(out.path());
  run.err = Contents(err.path());
  return run;
}

// Windows has no device that is always full, and a child started without a
// standard output gets the console's.
std::optional<RunResult> RunProgramWithUnwritableOutput(UnwritableOutput, const std::vector<std::string>&) {
  return std::nullopt;
}

}  // namespace korvex::report::test
