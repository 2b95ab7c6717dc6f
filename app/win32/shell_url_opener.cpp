#include "app/win32/shell_url_opener.h"

#include "platform/win32/web_address.h"

namespace korvex::win32 {

// Whether a browser opened it is not observed, and a failure shows nothing.
void ShellUrlOpener::OpenUrl(const std::string& address) { platform::OpenWebAddress(address, parent_); }

}  // namespace korvex::win32
