#pragma once
// The window procedure of a class whose objects own one window each: the
// object arrives with the window's creation data, the window's user data keeps
// it so that every later message reaches it, and it forgets its handle once
// the window is gone.

#include <windows.h>

namespace korvex::win32 {

template <typename Owner>
LRESULT DispatchToOwner(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND Owner::*handle,
                        LRESULT (Owner::*answer)(UINT, WPARAM, LPARAM)) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    owner->*handle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    owner->*handle = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return (owner->*answer)(message, wparam, lparam);
}

}  // namespace korvex::win32
