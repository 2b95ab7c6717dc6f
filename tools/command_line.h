#pragma once
// The command line of korvex-report, read with CLI11.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::report {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDumpUnreadable = 1;
inline constexpr int kExitUsage = 2;

struct Options {
  bool json = false;
  bool record = false;
  bool measure_speed = true;
  std::optional<std::uint32_t> processor;
  std::optional<std::string> dump_file;
  double mhz = 1000.0;  // the replayed time-stamp counter's rate
};

// The options, or what to print and the exit code to end with instead
// (--help, --version, a usage error).
struct CommandLine {
  std::optional<Options> options;
  int exit_code = kExitOk;
  std::string out_text;
  std::string err_text;
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// A usage error found after parsing: the message, then the usage.
std::string UsageError(const std::string& message);

}  // namespace korvex::report
