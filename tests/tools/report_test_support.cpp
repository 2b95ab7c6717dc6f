/*
 * Runs the report inside the test process with string streams in place of the terminal, and builds
 * the dump texts and temporary files the tests feed it.
 */
#include "tests/tools/report_test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "tools/report_main.h"

namespace korvex::report::test {

RunResult RunInProcess(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  RunResult run;
  run.exit_code = RunReport(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

Document JsonOf(const RunResult& run) { return Document::parse(run.out); }

TempFile::TempFile(const std::string& text) {
  // The process ID separates test programs running at once, the atomic counter the files within
  // one.
  static std::atomic<int> made{0};
  path_ = std::filesystem::temp_directory_path() /
          ("korvex-report-test-" + std::to_string(getpid()) + "-" + std::to_string(made++) + ".txt");
  // The unnamed stream closes with this statement, so the text is on disk before anyone opens the
  // path.
  std::ofstream(path_, std::ios::binary) << text;
}

TempFile::~TempFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

std::string DumpText(const std::vector<std::vector<std::string>>& processors) {
  std::string text;
  for (std::size_t p = 0; p < processors.size(); ++p) {
    text += "------[ Logical CPU #" + std::to_string(p) + " ]------\n";
    for (const auto& line : processors[p]) text += line + "\n";
  }
  return text;
}

}  // namespace korvex::report::test
