// window-texts TITLE: the texts of the top-level window titled TITLE and of
// every visible window inside it, one a line in UTF-8, a disabled one's after
// "[disabled] ", for the scripts that drive Windows programs under Wine and
// must read what a page says. Status 1 when no such window is open.
// window-texts TITLE TEXT: where on the screen the middle of the visible,
// enabled control of that text is ("X Y"), for a click on it; status 1 when
// there is none.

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

struct ControlSearch {
  std::wstring text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<ControlSearch*>(data);
  wchar_t text[256] = {};
  GetWindowTextW(child, text, 256);
  if (search.text != text || !IsWindowVisible(child) || !IsWindowEnabled(child)) return TRUE;
  search.found = child;
  return FALSE;
}

int PrintMiddleOf(HWND window, const char* text) {
  ControlSearch search;
  for (const char* c = text; *c != '\0'; ++c) search.text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  EnumChildWindows(window, MatchChild, reinterpret_cast<LPARAM>(&search));
  RECT place{};
  if (search.found == nullptr || !GetWindowRect(search.found, &place)) return 1;
  std::printf("%ld %ld\n", (place.left + place.right) / 2, (place.top + place.bottom) / 2);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: window-texts TITLE [TEXT]\n");
    return 2;
  }
  HWND window = FindWindowA(nullptr, argv[1]);
  if (window == nullptr) return 1;
  if (argc == 3) return PrintMiddleOf(window, argv[2]);
  PrintText(window);
  EnumChildWindows(window, PrintChild, 0);
  return 0;
}
