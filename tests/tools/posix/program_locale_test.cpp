// The built program writes numbers with the separators of the user's locale,
// whatever C library it is linked with: a statically linked glibc answers a
// locale's questions from the calling thread's locale only (tools/main.cpp).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/tools/program_runner.h"
#include "tests/tools/report_test_support.h"

namespace korvex::report {
namespace {

using test::DumpText;
using test::RunProgram;
using test::RunResult;
using test::TempFile;

// An environment variable set for the length of a test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedVariable() { unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

TEST(ProgramLocale, AGermanLocaleWritesDecimalCommas) {
  const std::filesystem::path locales =
      std::filesystem::temp_directory_path() / ("korvex-report-locales-" + std::to_string(getpid()));
  std::filesystem::create_directories(locales);
  const std::string make = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    std::filesystem::remove_all(locales);
    GTEST_SKIP() << "localedef could not make de_DE.UTF-8 (Debian's package locales holds its source)";
  }
  const TempFile dump(DumpText({{"CPUID 00000000: 00000001-756E6547-6C65746E-49656E69",
                                 "CPUID 00000001: 00000F29-00010800-00004400-BFEBFBFF"}}));
  // glibc's newlocale keeps the copy it makes of LOCPATH (locale/newlocale.c):
  // under the leak sanitizer that is the C library's leak, not the program's.
  const TempFile glibc_leak("leak:__argz_add_sep\n");
  RunResult run;
  {
    const ScopedVariable path("LOCPATH", locales.string());
    const ScopedVariable all("LC_ALL", "de_DE.UTF-8");
    const ScopedVariable leaks("LSAN_OPTIONS", "suppressions=" + glibc_leak.path());
    run = RunProgram({"--processor", "0", "--mhz", "2500", "--cpuid-dump", dump.path()});
  }
  std::filesystem::remove_all(locales);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("nominal 2,5 Ghz"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("nominal 2.5 Ghz"), std::string::npos);
}

}  // namespace
}  // namespace korvex::report
