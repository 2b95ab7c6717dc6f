#pragma once
// The notice of an address the shell would not open: a small window over the
// window in use that says so and shows the address in a read-only box, where
// it can be selected and copied. OK, Enter on OK, Escape or the close box
// dismiss it.

#include "app/behaviour/url_opener.h"
#include "app/win32/form.h"

namespace korvex::win32 {

inline constexpr SIZE kUnopenedClientSize{420, 176};

enum UnopenedAddressControl : int {
  kUnopenedOk = 401,
  kUnopenedSentence,
  kUnopenedAddress,
};

class UnopenedAddressWindow final : public Form {
 public:
  UnopenedAddressWindow(HWND owner, ApplicationCursors& cursors, const std::string& address);
};

class UnopenedAddressBox final : public app::UnopenedAddressNotice {
 public:
  explicit UnopenedAddressBox(ApplicationCursors& cursors) : cursors_(cursors) {}
  // Shows the window modally over the active window and returns once it is closed.
  void ShowUnopenedAddress(const std::string& address) override;

 private:
  ApplicationCursors& cursors_;
};

}  // namespace korvex::win32
