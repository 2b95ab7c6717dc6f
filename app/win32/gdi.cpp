#include "app/win32/gdi.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "app/behaviour/font_fit.h"
#include "app/win32/screen_fit.h"

namespace korvex::win32 {

int Px(int pixels) { return MulDiv(pixels, LayoutDpi(), 96); }

// The edges are scaled, not the size, so boxes that share an edge in the layout still share it on
// screen. At 120 dpi, x 5 and width 5 give edges 6 and 13, a width of 7, where Px(5) is 6.
RECT Rect(int x, int y, int width, int height) { return {Px(x), Px(y), Px(x + width), Px(y + height)}; }

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

COLORREF FaceColour() { return GetSysColor(COLOR_BTNFACE); }
COLORREF WindowTextColour() { return GetSysColor(COLOR_WINDOWTEXT); }

HFONT Font(const FontSpec& wanted) {
  static std::vector<std::pair<FontSpec, HFONT>> made;
  for (const auto& [known, font] : made) {
    if (known == wanted) return font;
  }
  LOGFONTW face{};
  face.lfHeight = wanted.pixels > 0 ? -MulDiv(wanted.pixels, LayoutDpi(), 96) : -MulDiv(wanted.points, LayoutDpi(), 72);
  face.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = DEFAULT_QUALITY;
  face.lfOutPrecision = OUT_DEFAULT_PRECIS;
  face.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  face.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  wcsncpy(face.lfFaceName, Wide(app::palette::kWindowFontFace).c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&face);
  made.emplace_back(wanted, font);
  return font;
}

HFONT FittedFont(HDC dc, const FontSpec& wanted, const std::wstring& text, UINT format, SIZE room) {
  if (text.empty()) return Font(wanted);  // nothing to fit; DrawText measures no empty text
  // Sizes in pixels of a 96-dpi screen, as the layout is written.
  const int wanted_pixels = wanted.pixels > 0 ? wanted.pixels : MulDiv(wanted.points, 96, 72);
  const auto font_of = [&](int pixels) {
    return pixels == wanted_pixels ? Font(wanted) : Font({.pixels = pixels, .bold = wanted.bold});
  };
  const app::layout::FontSteps steps{.wanted = wanted_pixels,
                                     .smallest = wanted_pixels * app::layout::kSmallestPercent / 100, .step = 1};
  HGDIOBJ previous = GetCurrentObject(dc, OBJ_FONT);
  const int pixels = app::layout::FittingFontSize(steps, [&](int tried) {
    SelectObject(dc, font_of(tried));
    RECT needed{0, 0, room.cx, room.cy};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, format | DT_CALCRECT);
    return Width(needed) <= room.cx && Height(needed) <= room.cy;
  });
  SelectObject(dc, previous);
  return font_of(pixels);
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The extra place is for the closing zero. The reported length can exceed the real text, so the
  // string is then cut to what was copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

namespace {

// The resource is a 32-bit bitmap whose fourth byte is alpha, rows bottom
// up as bitmaps store them. GDI would drop the alpha when loading it as a
// device bitmap, so the pixels are copied into a DIB section by hand and
// premultiplied, as AlphaBlend wants them.
HBITMAP LoadPicture(const wchar_t* resource) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, resource, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, found);
  BITMAPINFOHEADER header{};
  if (bytes == nullptr || size < sizeof header) return nullptr;
  std::memcpy(&header, bytes, sizeof header);
  if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0) {
    return nullptr;
  }
  const auto width = static_cast<std::size_t>(header.biWidth);
  const bool bottom_up = header.biHeight > 0;
  const auto height = static_cast<std::size_t>(bottom_up ? header.biHeight : -header.biHeight);
  const std::size_t row = width * 4;
  if (size < header.biSize + row * height) return nullptr;
  const std::uint8_t* source = bytes + header.biSize;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = header.biWidth;
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (picture == nullptr) return nullptr;
  auto* target = static_cast<std::uint8_t*>(bits);
  for (std::size_t y = 0; y < height; ++y) {
    // With a bottom-up source of 43 rows, target row 0 reads source row 42.
    const std::uint8_t* from = source + row * (bottom_up ? height - 1 - y : y);
    std::uint8_t* to = target + row * y;
    for (std::size_t x = 0; x < row; x += 4) {
      const unsigned alpha = from[x + 3];
      // A colour value of 200 at alpha 128 becomes 100, and at alpha 0 it becomes 0.
      for (std::size_t c = 0; c < 3; ++c) to[x + c] = static_cast<std::uint8_t>(from[x + c] * alpha / 255);
      to[x + 3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture;
}

}  // namespace

HBITMAP Picture(const wchar_t* resource) {
  static std::map<std::wstring, HBITMAP> loaded;
  const auto known = loaded.find(resource);
  if (known != loaded.end()) return known->second;
  HBITMAP picture = LoadPicture(resource);
  // A failed load is stored as null too, so a missing resource is searched for only once.
  loaded.emplace(resource, picture);
  return picture;
}

SIZE PictureSize(HBITMAP picture) {
  BITMAP info{};
  if (picture == nullptr || GetObjectW(picture, sizeof info, &info) == 0) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

void DrawPicture(HDC dc, HBITMAP picture, const RECT& area) {
  const SIZE size = PictureSize(picture);
  // A null picture measures 0 by 0, so it draws nothing.
  if (size.cx == 0) return;
  const int width = Px(size.cx);
  const int height = Px(size.cy);
  const int left = area.left + (Width(area) - width) / 2;
  const int top = area.top + (Height(area) - height) / 2;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, picture);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, left, top, width, height, source, 0, 0, size.cx, size.cy, blend);
  // A bitmap can be selected into only one DC at a time, so the shared picture is let go before
  // this DC is deleted.
  SelectObject(source, previous);
  DeleteDC(source);
}

}  // namespace korvex::win32
