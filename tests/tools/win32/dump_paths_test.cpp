// Dumps named by Windows paths and, under Wine, by Unix paths: both read the
// same, and a missing or corrupt dump is one line and exit code 1 either way.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/tools/program_runner.h"
#include "tests/tools/report_test_support.h"

namespace korvex::report {
namespace {

using test::DumpText;
using test::RunProgram;
using test::RunResult;
using test::TempFile;

// The Unix path of a Windows one, where Wine offers the translation.
std::optional<std::string> UnixPathOf(const std::string& windows_path) {
  using Translate = char*(__cdecl*)(const wchar_t*);
  // The translation function is an export that only Wine's kernel32 has. Looking it up at run time
  // lets the test link and start on real Windows too, where the lookup gives null and the result
  // is empty.
  const HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  const FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "wine_get_unix_file_name") : nullptr;
  if (found == nullptr) return std::nullopt;
  const std::wstring wide(windows_path.begin(), windows_path.end());
  // The step through void (*)() keeps GCC from warning about a cast between unlike function types.
  char* unix_path = reinterpret_cast<Translate>(reinterpret_cast<void (*)()>(found))(wide.c_str());
  if (unix_path == nullptr) return std::nullopt;
  std::string result(unix_path);
  // Wine allocates the string on the process heap, so it is freed there, after the copy.
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

// Searching backwards from position 0 can only match at the start, which makes rfind a prefix
// test. Exactly one line end also rules out a usage error, whose message is followed by the usage
// text.
void ExpectOneLineFailure(const RunResult& run, const std::string& path) {
  EXPECT_EQ(run.exit_code, 1) << path;
  EXPECT_EQ(run.out, "") << path;
  EXPECT_EQ(run.err.rfind("korvex-report: " + path + ":", 0), 0U) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(DumpPaths, WindowsAndUnixPathsReadTheSameAndFailTheSame) {
  const TempFile good(DumpText({{"CPUID 00000000: 00000001-756E6547-6C65746E-49656E69",
                                 "CPUID 00000001: 00000633-00000000-00000000-0080FBFF"}}));
  // The second leaf has three register values where the format has four.
  const TempFile corrupt(DumpText({{"CPUID 00000000: 00000001-756E6547-6C65746E-49656E69", "CPUID 00000001: 1-2-3"}}));
  const std::string missing = good.path() + ".missing";
  ASSERT_EQ(good.path().substr(1, 2), ":\\") << "a Windows path: " << good.path();

  const RunResult windows = RunProgram({"--json", "--cpuid-dump", good.path()});
  ASSERT_EQ(windows.exit_code, 0) << windows.err;
  ExpectOneLineFailure(RunProgram({"--cpuid-dump", corrupt.path()}), corrupt.path());
  ExpectOneLineFailure(RunProgram({"--cpuid-dump", missing}), missing);

  const std::optional<std::string> unix_good = UnixPathOf(good.path());
  // The skip leaves the test here, after the Windows paths have been checked, so those checks
  // count on real Windows as well.
  if (!unix_good) GTEST_SKIP() << "not under Wine: no Unix paths to try";
  const RunResult unix_run = RunProgram({"--json", "--cpuid-dump", *unix_good});
  EXPECT_EQ(unix_run.exit_code, 0) << unix_run.err;
  EXPECT_EQ(unix_run.out, windows.out);
  const std::string unix_corrupt = UnixPathOf(corrupt.path()).value_or("");
  ExpectOneLineFailure(RunProgram({"--cpuid-dump", unix_corrupt}), unix_corrupt);
  // Built from the translated path of a file that exists, so nothing depends on translating a
  // missing one.
  const std::string unix_missing = *unix_good + ".missing";
  ExpectOneLineFailure(RunProgram({"--cpuid-dump", unix_missing}), unix_missing);
}

}  // namespace
}  // namespace korvex::report
