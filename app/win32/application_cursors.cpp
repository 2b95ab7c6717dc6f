/*
 * Keeps cursor handles by number and changes the pointer's shape as soon as the screen cursor
 * changes: to the table's cursor or, by replaying WM_SETCURSOR, to whatever the window under the
 * pointer picks for itself.
 */
#include "app/win32/application_cursors.h"

namespace korvex::win32 {

ApplicationCursors::ApplicationCursors() {
  table_.emplace(app::kHandPointCursor, LoadCursorW(nullptr, IDC_HAND));
}

void ApplicationCursors::Register(app::CursorNumber number, const std::string& resource) {
  // LR_SHARED leaves the handle with the system, so replacing an entry has nothing to free.
  auto* loaded = static_cast<HCURSOR>(
      LoadImageA(GetModuleHandleW(nullptr), resource.c_str(), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  if (loaded != nullptr) table_.insert_or_assign(number, loaded);
}

HCURSOR ApplicationCursors::Find(app::CursorNumber number) const {
  const auto found = table_.find(number);
  return found == table_.end() ? nullptr : found->second;
}

HCURSOR ApplicationCursors::ScreenCursorHandle() const {
  // A number the table lacks also gives null, so windows then keep their own cursors.
  return screen_ == app::kDefaultCursor ? nullptr : Find(screen_);
}

void ApplicationCursors::SetScreenCursor(app::CursorNumber number) {
  screen_ = number;
  if (HCURSOR shown = ScreenCursorHandle()) {
    SetCursor(shown);
    return;
  }
  // Back to each window's own: the window under the pointer, if it is one of
  // this thread's, picks its cursor again.
  POINT at{};
  if (!GetCursorPos(&at)) return;
  HWND below = WindowFromPoint(at);
  if (below == nullptr || GetWindowThreadProcessId(below, nullptr) != GetCurrentThreadId()) return;
  const LRESULT hit = SendMessageW(below, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  // The low word carries the hit code, the high word the mouse message.
  SendMessageW(below, WM_SETCURSOR, reinterpret_cast<WPARAM>(below), MAKELPARAM(hit, WM_MOUSEMOVE));
}

}  // namespace korvex::win32
