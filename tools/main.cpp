// korvex-report: everything the diVir40 library knows about the processors.

#include <locale.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cpu/core/text_format.h"
#include "tools/report_main.h"

namespace {

// The library reads the user's separators through std::locale(""), whose
// facets libstdc++ fills from nl_langinfo_l. A statically linked glibc (the
// program is linked so, tools/CMakeLists.txt) answers nl_langinfo_l from the
// calling thread's locale rather than from the one it is handed, so they are
// read once here with the user's LC_NUMERIC in force on this thread, as a
// shared glibc would read them. Where the environment names no usable locale,
// the library meets the same failure itself and keeps the POSIX separators.
void ReadUserSeparators() {
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", nullptr);
  if (user == nullptr) return;
  const locale_t previous = uselocale(user);
  divir::SetNumberLocale(divir::UserNumberLocale());
  uselocale(previous);
  freelocale(user);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing here writes through C's streams: the report is written through a
  // buffer of the standard output's own rather than handed to C's piece by piece.
  std::ios::sync_with_stdio(false);
  try {
    ReadUserSeparators();
    return korvex::report::RunReport(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "korvex-report: " << failure.what() << "\n";
    return 1;
  }
}
