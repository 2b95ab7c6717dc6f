#include "app/win32/unopened_address_box.h"

#include <windows.h>

#include "app/win32/gdi.h"

namespace korvex::win32 {

// Owned by the active window: over the result window, the main window it
// keeps disabled stays so once the box has gone.
void UnopenedAddressBox::ShowUnopenedAddress(const std::string& address) {
  const std::wstring text = Wide(app::UnopenedAddressText(address)) + L"\n\n(Ctrl+C copies this message.)";
  const std::wstring title = Wide(app::kUnopenedAddressTitle);
  MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace korvex::win32
