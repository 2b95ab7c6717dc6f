/*
 * Passes each address, with the current parent window, to the platform's opener.
 */
#include "app/win32/shell_url_opener.h"

#include "platform/win32/web_address.h"

namespace korvex::win32 {

bool ShellUrlOpener::OpenUrl(const std::string& address) { return platform::OpenWebAddress(address, parent_); }

}  // namespace korvex::win32
