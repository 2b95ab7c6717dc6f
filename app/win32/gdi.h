#pragma once
// The drawing pieces the three windows share: layout in 96-dpi pixels scaled
// to the screen, the window fonts, the named colours, texts for the wide-
// character API, and the pictures kept as bitmap resources of the program.

#include <windows.h>

#include <string>
#include <string_view>

#include "app/behaviour/palette.h"
#include "platform/win32/wide_text.h"

namespace korvex::win32 {

// Layout is written in pixels of a 96-dpi screen; Px scales it to the dpi
// it is drawn at on this screen (app/win32/screen_fit.h).
int Px(int pixels);
RECT Rect(int x, int y, int width, int height);  // scaled
int Width(const RECT& rect);
int Height(const RECT& rect);

constexpr COLORREF Colour(app::palette::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }
inline constexpr COLORREF kRed = Colour(app::palette::kRed);
inline constexpr COLORREF kMaroon = Colour(app::palette::kMaroon);
inline constexpr COLORREF kBlue = Colour(app::palette::kBlue);
inline constexpr COLORREF kGreen = Colour(app::palette::kGreen);
inline constexpr COLORREF kGray = Colour(app::palette::kGray);
inline constexpr COLORREF kWhite = Colour(app::palette::kWhite);
inline constexpr COLORREF kBlack = Colour(app::palette::kBlack);
// The face of windows and buttons in the user's colour scheme.
COLORREF FaceColour();
COLORREF WindowTextColour();

// A font of the window face: a size in points, or in pixels when `pixels` is set.
struct FontSpec {
  int points = app::palette::kWindowFontPoints;
  int pixels = 0;
  bool bold = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};
// Fonts live as long as the program; asking twice gives the same handle.
HFONT Font(const FontSpec& wanted);
// `wanted`, or where `text` drawn in it with DrawText's `format` would not
// fit `room`, that font stepped down a pixel at a time until it does
// (layout::FittingFontSize).
HFONT FittedFont(HDC dc, const FontSpec& wanted, const std::wstring& text, UINT format, SIZE room);

using platform::Utf8;
using platform::Wide;
std::wstring WindowText(HWND window);

// A picture resource (a 32-bit bitmap with alpha) as a premultiplied DIB
// section, loaded once; null when the program lacks it.
HBITMAP Picture(const wchar_t* resource);
SIZE PictureSize(HBITMAP picture);
// Draws `picture` centred in `area`, blended over what is already there,
// scaled with the screen.
void DrawPicture(HDC dc, HBITMAP picture, const RECT& area);

}  // namespace korvex::win32
