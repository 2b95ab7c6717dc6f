#include "app/win32/unopened_address_box.h"

namespace korvex::win32 {

UnopenedAddressWindow::UnopenedAddressWindow(HWND owner, ApplicationCursors& cursors, const std::string& address)
    : Form(owner, Wide(app::kUnopenedAddressTitle), kUnopenedClientSize, cursors) {
  HWND form = Handle();
  Add<Label>(form, kUnopenedSentence, Rect(12, 10, 396, 32), Wide(app::kUnopenedAddressSentence),
             LabelStyle{.wrap = true, .middle = false});
  // OK first: Enter dismisses the window at once, and Tab goes on to the
  // address with all of it selected, ready for Ctrl+C.
  SetEscapeButton(AddButton(form, kUnopenedOk, L"OK", Rect(328, 140, 80, 26), {}, [this] { Close(); }));
  const RECT place = Rect(12, 46, 396, 84);
  HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", Wide(address).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, place.left,
                             place.top, Width(place), Height(place), form,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUnopenedAddress)), GetModuleHandleW(nullptr),
                             nullptr);
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(Font({})), FALSE);
}

// Owned by the active window: over the result window, the main window that
// it keeps disabled stays so once the notice has gone.
void UnopenedAddressBox::ShowUnopenedAddress(const std::string& address) {
  UnopenedAddressWindow notice(GetActiveWindow(), cursors_, address);
  notice.ShowModal();
}

}  // namespace korvex::win32
