/*
 * Passes an address to the Windows shell only after its scheme and characters have been checked,
 * because ShellExecuteA can also open files and programs.
 */
#include "platform/win32/web_address.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // The size test comes first because std::equal reads as many characters of text as prefix has.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // std::tolower is undefined for negative values other than EOF, hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool IsWebAddress(std::string_view address) {
  constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "mailto:"};
  const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                   [&](std::string_view s) { return StartsWithIgnoringCase(address, s); });
  if (scheme == kSchemes.end() || address.size() == scheme->size()) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    // As a signed char, a byte of 0x80 or more would be negative and count as a control character.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F || c == '"';
  });
}

bool OpenWebAddress(const std::string& address, void* parent_window) {
  if (!IsWebAddress(address)) return false;
  // Above 32 is success; the shell's own dialogs report anything else.
  const HINSTANCE result = ShellExecuteA(static_cast<HWND>(parent_window), "open", address.c_str(), nullptr,
                                        nullptr, SW_SHOWNOACTIVATE);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
