#pragma once
// The drawing pieces the three windows share: layout in 96-dpi pixels scaled
// to the screen, the window fonts, the named colours, texts for the wide-
// character API, and the pictures kept as bitmap resources of the program.

#include <windows.h>

#include <string>
#include <string_view>

namespace korvex::win32 {

// Layout is written in pixels of a 96-dpi screen; Px scales to this screen.
int ScreenDpi();
int Px(int pixels);
RECT Rect(int x, int y, int width, int height);  // scaled
int Width(const RECT& rect);
int Height(const RECT& rect);

inline constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);
inline constexpr COLORREF kMaroon = RGB(0x80, 0x00, 0x00);
inline constexpr COLORREF kBlue = RGB(0x00, 0x00, 0xFF);
inline constexpr COLORREF kGreen = RGB(0x00, 0x80, 0x00);
inline constexpr COLORREF kGray = RGB(0x80, 0x80, 0x80);
inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kBlack = RGB(0x00, 0x00, 0x00);
// The face of windows and buttons in the user's colour scheme.
COLORREF FaceColour();
COLORREF WindowTextColour();

inline constexpr const wchar_t* kWindowFontFace = L"Tahoma";
inline constexpr int kWindowFontPoints = 8;

// A font of the window face: a size in points, or in pixels when `pixels` is set.
struct FontSpec {
  int points = kWindowFontPoints;
  int pixels = 0;
  bool bold = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};
// Fonts live as long as the program; asking twice gives the same handle.
HFONT Font(const FontSpec& spec);

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
std::wstring WindowText(HWND window);

// A picture resource (a 32-bit bitmap with alpha) as a premultiplied DIB
// section, loaded once; null when the program lacks it.
HBITMAP Picture(const wchar_t* resource);
SIZE PictureSize(HBITMAP picture);
// Draws `picture` centred in `area`, blended over what is already there,
// scaled with the screen.
void DrawPicture(HDC dc, HBITMAP picture, const RECT& area);

}  // namespace korvex::win32
