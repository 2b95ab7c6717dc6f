#pragma once
// Opens web addresses with the user's default handler: the shell's "open" on
// the address itself, never a command line.

#include <windows.h>

#include "app/behaviour/url_opener.h"

namespace korvex::win32 {

class ShellUrlOpener final : public app::UrlOpener {
 public:
  // `parent` is the window the shell may show its own messages over.
  explicit ShellUrlOpener(HWND parent = nullptr) : parent_(parent) {}
  void SetParent(HWND parent) { parent_ = parent; }
  bool OpenUrl(const std::string& address) override;

 private:
  HWND parent_;
};

}  // namespace korvex::win32
