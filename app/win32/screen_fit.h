#pragma once
// The program's windows on the screen: the dpi their 96-dpi layout is drawn
// at, and where a window goes. The layout is drawn at the screen's dpi where
// the largest window fits the work area at it; where it would not (200 % on
// a 1280 x 1024 screen), at the largest dpi at which it fits, texts and
// pictures together, the same for every window. A window is centred in the
// work area and wholly on it.

#include <windows.h>

namespace korvex::win32 {

// The frame of every window of the program: a fixed single border and the
// title bar with the system menu.
inline constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

// The dpi the layout is drawn at on this screen, decided once.
int LayoutDpi();

// The largest dpi, up to `screen_dpi`, at which a client area of `client`
// 96-dpi pixels in a frame adding `frame` fits `work`.
int FittingDpi(int screen_dpi, SIZE client, SIZE frame, SIZE work);

// A window of `frame` size centred in `work`, moved onto it where it would
// stick out, its title bar on it first.
RECT PlaceInWorkArea(SIZE frame, const RECT& work);

// The screen's work area: the primary screen less the taskbar.
RECT WorkArea();

}  // namespace korvex::win32
