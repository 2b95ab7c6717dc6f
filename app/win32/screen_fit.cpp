/*
 * Works out one drawing dpi for the program's windows and the rectangle a window takes on the
 * screen. LayoutDpi feeds the screen's dpi, the largest client area, the frame's size and the work
 * area into FittingDpi, and keeps the answer for later calls. PlaceInWorkArea is separate
 * arithmetic on a finished frame size.
 */
#include "app/win32/screen_fit.h"

#include <algorithm>

#include "app/behaviour/about_window_description.h"
#include "app/behaviour/main_window_description.h"
#include "app/behaviour/speed_result_window_description.h"
#include "app/win32/unopened_address_box.h"

namespace korvex::win32 {
namespace {

constexpr int kLayoutDpi = 96;

// Falls back to 96 dpi, which leaves the layout unscaled, when there is no screen context or it
// reports nothing usable.
int MeasuredScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int found = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return found > 0 ? found : kLayoutDpi;
}

// The widest and the tallest of the program's windows, which fits all.
SIZE LargestClient() {
  return {std::max({app::main_window::kClient.width, app::speed_result_window::kClient.width,
                    app::about_window::kClient.width, static_cast<int>(kUnopenedClientSize.cx)}),
          std::max({app::main_window::kClient.height, app::speed_result_window::kClient.height,
                    app::about_window::kClient.height, static_cast<int>(kUnopenedClientSize.cy)})};
}

// What the frame adds to a client area: borders and the title bar.
SIZE FrameAddition() {
  RECT frame{0, 0, 0, 0};
  // Starting from an empty rectangle, the call pushes the edges outwards, so the differences are
  // the frame alone.
  AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

// Only the client area scales with the dpi; the frame is added in real pixels. With a client 600
// wide, a frame of 6 and a work area of 1000, 160 dpi needs 1006 and fails, while 159 needs 994 +
// 6 and fits. The search ends at 1 even if that does not fit.
int FittingDpi(int screen_dpi, SIZE client, SIZE frame, SIZE work) {
  const auto fits = [&](int dpi) {
    return MulDiv(client.cx, dpi, kLayoutDpi) + frame.cx <= work.cx &&
           MulDiv(client.cy, dpi, kLayoutDpi) + frame.cy <= work.cy;
  };
  int dpi = screen_dpi;
  while (dpi > 1 && !fits(dpi)) --dpi;
  return dpi;
}

RECT PlaceInWorkArea(SIZE frame, const RECT& work) {
  const auto place = [](LONG start, LONG end, LONG size) {
    const LONG centred = start + (end - start - size) / 2;
    // The outer max wins for a window larger than the area: size 1200 in 0 to 1000 gives min(-100,
    // -200), then 0, which keeps the left or top edge visible.
    return std::max(start, std::min(centred, end - size));
  };
  const LONG left = place(work.left, work.right, frame.cx);
  const LONG top = place(work.top, work.bottom, frame.cy);
  return {left, top, left + frame.cx, top + frame.cy};
}

RECT WorkArea() {
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return work;
}

int LayoutDpi() {
  // Computed on the first call, so later changes of resolution or taskbar do not alter it.
  static const int dpi = [] {
    const RECT work = WorkArea();
    return FittingDpi(MeasuredScreenDpi(), LargestClient(), FrameAddition(),
                      {work.right - work.left, work.bottom - work.top});
  }();
  return dpi;
}

}  // namespace korvex::win32
