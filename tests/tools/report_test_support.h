#pragma once
// What the korvex-report tests share: running the report in-process, and
// files that exist for the length of a test.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/report_facts.h"

namespace korvex::report::test {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// korvex-report with these arguments (without the program name), in-process.
RunResult RunInProcess(const std::vector<std::string>& args);

// The JSON document of a run that printed one.
Document JsonOf(const RunResult& run);

// A file holding `text` under the system's temporary folder, removed with this object.
class TempFile {
 public:
  explicit TempFile(const std::string& text);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A dump in the register-line format, one section per processor, each
// processor given as its leaf lines ("CPUID 00000000: ...").
std::string DumpText(const std::vector<std::vector<std::string>>& processors);

}  // namespace korvex::report::test
