#include "platform/win32/wide_text.h"

#include "text/utf16.h"

namespace platform {

// Windows' wide characters are UTF-16 code units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Wide(std::string_view utf8) {
  const std::u16string utf16 = korvex::text::Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8(std::wstring_view wide) { return korvex::text::Utf16ToUtf8(std::u16string(wide.begin(), wide.end())); }

}  // namespace platform
