// window-texts TITLE: the texts of the top-level window titled TITLE and of
// every visible window inside it, one a line in UTF-8, a disabled one's after
// "[disabled] ", for the scripts that drive Windows programs under Wine and
// must read what a page says. Status 1 when no such window is open.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void PrintText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length == 0 || !IsWindowVisible(window)) return;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  std::printf("%s%s\n", IsWindowEnabled(window) ? "" : "[disabled] ", utf8.c_str());
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  PrintText(child);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window-texts TITLE\n");
    return 2;
  }
  HWND window = FindWindowA(nullptr, argv[1]);
  if (window == nullptr) return 1;
  PrintText(window);
  EnumChildWindows(window, PrintChild, 0);
  return 0;
}
