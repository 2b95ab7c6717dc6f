#include "app/win32/shell_url_opener.h"

#include <shellapi.h>

namespace korvex::win32 {

// The "open" verb on the address itself: the shell hands it to the handler of
// its scheme as a document, never as a command line. Whether a browser opened
// it is not observed, and a failure shows nothing.
void ShellUrlOpener::OpenUrl(const std::string& address) {
  ShellExecuteA(parent_, "open", address.c_str(), nullptr, nullptr, SW_SHOWNOACTIVATE);
}

}  // namespace korvex::win32
