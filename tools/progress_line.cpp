#include "tools/progress_line.h"

#include <cstdio>
#include <memory>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace korvex::report {
namespace {

bool StandardErrorIsATerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

ProgressLine ProgressOnTerminal(std::ostream& err) {
  if (!StandardErrorIsATerminal()) return {};
  return ProgressTo(err);
}

ProgressLine ProgressTo(std::ostream& err) {
  auto width = std::make_shared<std::size_t>(0);  // of the line shown now
  return [&err, width](const std::string& text) {
    const std::string line = text.empty() ? "" : "korvex-report: " + text;
    // Blanks over whatever the last line had beyond this one, then back.
    const std::size_t wipe = *width > line.size() ? *width - line.size() : 0;
    err << '\r' << line << std::string(wipe, ' ') << std::string(wipe, '\b');
    if (text.empty()) err << '\r';
    err.flush();
    *width = line.size();
  };
}

}  // namespace korvex::report
