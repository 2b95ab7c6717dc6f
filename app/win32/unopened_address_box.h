#pragma once
// The notice of an address the shell would not open: a message box over the
// window in use with the address in its text (Ctrl+C copies a message box's
// text on Windows).

#include "app/behaviour/url_opener.h"

namespace korvex::win32 {

class UnopenedAddressBox final : public app::UnopenedAddressNotice {
 public:
  // Shows the box modally over the active window and returns once it is closed.
  void ShowUnopenedAddress(const std::string& address) override;
};

}  // namespace korvex::win32
