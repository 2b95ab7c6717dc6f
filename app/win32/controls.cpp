/*
 * Implements the child windows that the forms are painted from, all of one window class. Messages
 * arrive at Control::Procedure, which dispatches them to Answer on the owning object; Answer
 * handles painting, fonts and pointer events. To paint, the base class fills a memory bitmap with
 * the background, lets the derived class's Paint draw on it, adds the focus frame and copies the
 * result to the screen. Setters change state and call Repaint, which only marks the window as
 * needing paint. A label also picks its font again whenever its text is set through SetText.
 */
#include "app/win32/controls.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "app/win32/window_procedure.h"

namespace korvex::win32 {
namespace {

constexpr const wchar_t* kControlClass = L"KorvexControl";

UINT TextFormat(const LabelStyle& style) {
  UINT format = DT_NOPREFIX;
  format |= style.align == Align::Centre ? DT_CENTER : style.align == Align::Right ? DT_RIGHT : DT_LEFT;
  format |= style.wrap ? DT_WORDBREAK : DT_SINGLELINE;
  // DT_VCENTER works only with DT_SINGLELINE, so Label::Paint centres wrapped text itself.
  if (!style.wrap && style.middle) format |= DT_VCENTER;
  return format;
}

}  // namespace

ATOM Control::ClassAtom() {
  // The static registers the class once, on first use; later calls return the same atom, which
  // FromHandle compares against.
  static const ATOM atom = [] {
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = Procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    kind.lpszClassName = kControlClass;
    return RegisterClassExW(&kind);
  }();
  return atom;
}

Control::Control(HWND parent, int id, const RECT& place, std::wstring_view text) {
  // The class must be registered before the window can be created.
  ClassAtom();
  const std::wstring caption(text);
  // For a child window the menu argument carries the control's number. `this` travels as the
  // creation parameter, to tie the window to its object.
  CreateWindowExW(0, kControlClass, caption.c_str(), WS_CHILD | WS_VISIBLE, place.left, place.top, Width(place),
                  Height(place), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                  GetModuleHandleW(nullptr), this);
}

Control* Control::FromHandle(HWND window) {
  // The class check comes first because the user data of another class's window need not be a
  // Control pointer.
  if (window == nullptr || static_cast<ATOM>(GetClassLongPtrW(window, GCW_ATOM)) != ClassAtom()) return nullptr;
  return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Control::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DispatchToOwner(window, message, wparam, lparam, &Control::handle_, &Control::Answer);
}

LRESULT Control::Answer(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the erase as done: PaintBuffered covers the whole client area, and erasing first
      // would flicker.
      return 1;
    case WM_PAINT:
      PaintBuffered();
      return 0;
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(handle_, message, wparam, lparam);
      Repaint();
      return done;
    }
    case WM_SETFONT:
      // The font is borrowed; nothing here deletes it. The low word of lparam says whether to
      // redraw at once.
      font_ = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam) != 0) Repaint();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Repaint();
      return 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the pointer on to the window below in the same thread, so a control
      // without handlers does not block its parent.
      return pointer_.Any() ? HTCLIENT : HTTRANSPARENT;
    case WM_MOUSEMOVE:
      // TrackMouseEvent reports one leave per request, so it is asked for again on each entry. The
      // flag makes `enter` run once per visit, while `move` runs on every movement.
      if (!pointer_inside_) {
        pointer_inside_ = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, handle_, 0};
        TrackMouseEvent(&track);
        if (pointer_.enter) pointer_.enter();
      }
      if (pointer_.move) pointer_.move();
      return 0;
    case WM_MOUSELEAVE:
      pointer_inside_ = false;
      if (pointer_.leave) pointer_.leave();
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      // Capture brings the button's release here even when it happens outside the control.
      SetCapture(handle_);
      return 0;
    case WM_LBUTTONUP: {
      const bool was_pressed = pressed_;
      pressed_ = false;
      if (GetCapture() == handle_) ReleaseCapture();
      RECT client{};
      GetClientRect(handle_, &client);
      // The signed macros matter under capture: a release 5 pixels left of the control must read
      // as -5, not 65531. Such a release falls outside the client area and is no click.
      const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      if (was_pressed && PtInRect(&client, at) && pointer_.click) pointer_.click();
      return 0;
    }
    default:
      return DefWindowProcW(handle_, message, wparam, lparam);
  }
}

void Control::PaintBuffered() {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(handle_, &paint);
  RECT client{};
  GetClientRect(handle_, &client);
  HDC buffer = CreateCompatibleDC(screen);
  // Made from the screen's context, since a fresh memory context would yield a monochrome bitmap.
  // The minimum of 1 covers a control of zero width or height.
  HBITMAP surface = CreateCompatibleBitmap(screen, std::max(1, Width(client)), std::max(1, Height(client)));
  HGDIOBJ previous = SelectObject(buffer, surface);
  HBRUSH fill = CreateSolidBrush(Background());
  FillRect(buffer, &client, fill);
  DeleteObject(fill);
  Paint(buffer, client);
  if (GetFocus() == handle_) {
    RECT focus = client;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(buffer, &focus);
  }
  BitBlt(screen, 0, 0, Width(client), Height(client), buffer, 0, 0, SRCCOPY);
  // The bitmap has to be deselected before it can be deleted.
  SelectObject(buffer, previous);
  DeleteObject(surface);
  DeleteDC(buffer);
  EndPaint(handle_, &paint);
}

void Control::SetKeyboardPress(std::function<void()> press) {
  keyboard_press_ = std::move(press);
  SetWindowLongPtrW(handle_, GWL_STYLE, GetWindowLongPtrW(handle_, GWL_STYLE) | WS_TABSTOP);
  // Dialog-style Tab movement enters a container only if it has WS_EX_CONTROLPARENT. The walk
  // marks each enclosing Control and stops at the first parent of another class.
  for (HWND holder = GetParent(handle_); FromHandle(holder) != nullptr; holder = GetParent(holder)) {
    SetWindowLongPtrW(holder, GWL_EXSTYLE, GetWindowLongPtrW(holder, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  }
}

bool Control::Press() {
  if (!keyboard_press_) return false;
  const auto press = keyboard_press_;  // the press may release the window
  press();
  return true;
}

void Control::SetAccessibleName(std::string_view utf8) { SetWindowTextW(handle_, Wide(utf8).c_str()); }

void Control::Repaint() {
  // InvalidateRect with a null window would redraw every window on the desktop.
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, FALSE);
}

void Control::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }

// Reads the control's own style bit; IsWindowVisible would also say no when a parent is hidden.
bool Control::Visible() const { return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

COLORREF Control::Background() const {
  if (background_) return *background_;
  // Climbs until a control has a fill of its own; a parent of another class ends the climb with
  // the face colour.
  const Control* below = FromHandle(GetParent(handle_));
  return below != nullptr ? below->Background() : FaceColour();
}

void Control::SetBackground(COLORREF colour) {
  background_ = colour;
  Repaint();
}

Label::Label(HWND parent, int id, const RECT& place, std::wstring_view text, const LabelStyle& style)
    : Control(parent, id, place, text), style_(style) {
  FitFont();
}

void Label::SetText(std::wstring_view text) {
  const std::wstring caption(text);
  SetWindowTextW(Handle(), caption.c_str());
  FitFont();
}

void Label::FitFont() {
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC dc = GetDC(Handle());
  // Starts from the style's font, so a shorter text can grow again, and measures with the same
  // flags that Paint draws with.
  HFONT font = FittedFont(dc, style_.font, Text(), TextFormat(style_), {Width(client), Height(client)});
  ReleaseDC(Handle(), dc);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

std::wstring Label::Text() const { return WindowText(Handle()); }

void Label::SetColour(COLORREF colour) {
  style_.colour = colour;
  Repaint();
}

COLORREF Label::Colour() const { return style_.colour.value_or(WindowTextColour()); }

void Label::Paint(HDC dc, const RECT& client) {
  const std::wstring text = Text();
  HGDIOBJ previous = SelectObject(dc, FontHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Colour());
  RECT area = client;
  const UINT format = TextFormat(style_);
  if (style_.wrap && style_.middle) {
    RECT measured = client;
    // DT_CALCRECT measures without drawing and changes its rectangle, hence the copy. Text 26 high
    // in a client 40 high starts 7 down; text taller than the client starts at the top.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    area.top += std::max(0, (Height(client) - Height(measured)) / 2);
  }
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  SelectObject(dc, previous);
}

LabelStyle StyleOf(const app::layout::TextStyle& look) {
  LabelStyle style{.font = {.bold = look.bold}, .wrap = look.wrap, .middle = !look.from_top};
  // Sizes of zero leave the FontSpec's defaults in place.
  if (look.points > 0) style.font.points = look.points;
  if (look.pixels > 0) style.font.pixels = look.pixels;
  if (look.colour) style.colour = Colour(*look.colour);
  style.align = look.align == app::layout::Align::Centre  ? Align::Centre
                : look.align == app::layout::Align::Right ? Align::Right
                                                          : Align::Left;
  return style;
}

RECT Rect(const app::layout::Box& box) { return Rect(box.x, box.y, box.width, box.height); }

void ScaleLabel::Paint(HDC dc, const RECT& client) {
  std::vector<std::wstring> marks;
  const std::wstring text = Text();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(L' ', at);
    if (start == std::wstring::npos) break;
    // For the last mark find returns npos, the largest value, which min turns into the text's
    // length.
    const std::size_t end = std::min(text.find(L' ', start), text.size());
    marks.push_back(text.substr(start, end - start));
    at = end;
  }
  // Also keeps `last` below from wrapping around on an empty list.
  if (marks.empty()) return;
  HGDIOBJ previous = SelectObject(dc, FontHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Colour());
  const int width = Width(client);
  const std::size_t last = marks.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, marks[i].c_str(), static_cast<int>(marks[i].size()), &extent);
    // With five marks on a width of 200 the centres are 0, 50, 100, 150 and 200. A single mark
    // goes to the left edge, which avoids dividing by zero.
    const int centre = last == 0 ? 0 : static_cast<int>(static_cast<std::size_t>(width) * i / last);
    // Keeps the outer marks whole: one 20 wide centred on 200 moves from 190 to 180. The inner max
    // keeps the clamp's bounds in order when a mark is wider than the control.
    const int left = std::clamp(centre - static_cast<int>(extent.cx) / 2, 0, std::max(0, width - static_cast<int>(extent.cx)));
    RECT place{left, client.top, left + extent.cx, client.bottom};
    DrawTextW(dc, marks[i].c_str(), static_cast<int>(marks[i].size()), &place, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  }
  SelectObject(dc, previous);
}

PictureBox::PictureBox(HWND parent, int id, const RECT& place, HBITMAP picture)
    : Control(parent, id, place), picture_(picture) {}

void PictureBox::SetPicture(HBITMAP picture) {
  picture_ = picture;
  Repaint();
}

void PictureBox::Paint(HDC dc, const RECT& client) { DrawPicture(dc, picture_, client); }

Panel::Panel(HWND parent, int id, const RECT& place, Border border, std::optional<COLORREF> fill)
    : Control(parent, id, place), border_(border) {
  // Without a fill the panel takes the colour of what it sits on.
  if (fill) SetBackground(*fill);
}

void Panel::Paint(HDC dc, const RECT& client) {
  RECT edge = client;
  switch (border_) {
    case Border::None:
      break;
    case Border::Lowered:
      DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
      break;
    case Border::Raised:
      DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
      break;
    case Border::Single:
      FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      break;
    case Border::Etched:
      DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
      break;
  }
}

PaintBox::PaintBox(HWND parent, int id, const RECT& place, std::function<void(HDC, const RECT&)> paint)
    : Control(parent, id, place), paint_(std::move(paint)) {}

void PaintBox::RepaintNow() {
  Repaint();
  // UpdateWindow sends WM_PAINT straight to the window procedure instead of waiting for the
  // message queue.
  UpdateWindow(Handle());
}

// `paint_` must hold a function, as calling an empty one throws. It draws on the buffer, already
// filled with the background.
void PaintBox::Paint(HDC dc, const RECT& client) { paint_(dc, client); }

}  // namespace korvex::win32
