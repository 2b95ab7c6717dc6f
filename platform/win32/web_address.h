#pragma once
// Web and mail addresses handed to the Windows shell.

#include <string>
#include <string_view>

namespace platform {

// Whether `address` is a web or mail address (http://, https:// or mailto:,
// in one piece without blanks, quotes or control characters): only such an
// address is ever handed to the shell, never a file, program or command line.
bool IsWebAddress(std::string_view address);

// Opens a web or mail address with the user's default handler; whether the
// shell took it. Anything else is refused and nothing runs. `parent_window`
// is the HWND that owns any message the shell shows, or none.
bool OpenWebAddress(const std::string& address, void* parent_window = nullptr);

}  // namespace platform
