#include "app/win32/form.h"

#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

#include "app/win32/screen_fit.h"
#include "app/win32/window_procedure.h"

namespace korvex::win32 {
namespace {

constexpr const wchar_t* kFormClass = L"KorvexForm";
constexpr DWORD kFormStyle = kFrameStyle | WS_CLIPCHILDREN;

bool IsButton(HWND window) {
  wchar_t kind[16] = {};
  GetClassNameW(window, kind, 16);
  // Compares without regard to case. A class name too long for the buffer is cut to 15 characters,
  // which cannot equal the shorter name.
  return lstrcmpiW(kind, L"Button") == 0;
}

// The window rectangle that gives `client` inside the frame, placed in the
// screen's work area.
RECT PlacedFrame(SIZE client) {
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
  return PlaceInWorkArea({Width(frame), Height(frame)}, WorkArea());
}

// The control numbered `number` among the form's descendants, or none.
struct ControlSearch {
  int number;
  HWND found;
};

BOOL CALLBACK MatchControlNumber(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<ControlSearch*>(data);
  if (GetDlgCtrlID(child) != search.number) return TRUE;
  search.found = child;
  // FALSE ends the enumeration, so the first match wins.
  return FALSE;
}

// What a push button's bevel and padding take across its caption.
constexpr int kButtonPadding = 12;

}  // namespace

void FormTimer::Enable(bool enabled) {
  // Calling SetTimer again with the same id would restart the interval, so an unchanged state
  // returns early.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    SetTimer(window_, id_, interval_ms_, nullptr);
  } else {
    KillTimer(window_, id_);
  }
}

void FormTimer::Tick() {
  // KillTimer does not remove a WM_TIMER already in the queue; the flag drops such a late tick.
  if (enabled_) tick_();
}

HWND FirstTabStop(HWND window) { return GetNextDlgTabItem(window, nullptr, FALSE); }

ATOM Form::ClassAtom() {
  static const ATOM atom = [] {
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = Procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    kind.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    kind.hIcon = LoadIconW(kind.hInstance, L"MAINICON");
    kind.hIconSm = static_cast<HICON>(LoadImageW(kind.hInstance, L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    kind.lpszClassName = kFormClass;
    return RegisterClassExW(&kind);
  }();
  return atom;
}

Form::Form(HWND owner, std::wstring_view caption, SIZE client, ApplicationCursors& cursors) : cursors_(cursors) {
  ClassAtom();
  const std::wstring title(caption);
  const RECT frame = PlacedFrame({Px(client.cx), Px(client.cy)});
  CreateWindowExW(0, kFormClass, title.c_str(), kFormStyle, frame.left, frame.top, Width(frame), Height(frame), owner,
                  nullptr, GetModuleHandleW(nullptr), this);
}

Form::~Form() {
  // Timers are stopped while their window still exists. DestroyWindow runs in the destructor's
  // body, before the members go, so the child windows still have their Control objects while they
  // are being destroyed.
  for (auto& timer : timers_) timer->Enable(false);
  if (handle_ != nullptr) DestroyWindow(handle_);
}

Form* Form::FromHandle(HWND window) {
  if (window == nullptr || static_cast<ATOM>(GetClassLongPtrW(window, GCW_ATOM)) != ClassAtom()) return nullptr;
  return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND Form::AddButton(HWND parent, int id, std::wstring_view caption, const RECT& place, const ButtonStyle& style,
                     std::function<void()> click) {
  const std::wstring text(caption);
  const DWORD kind = style.colour ? BS_OWNERDRAW : BS_PUSHBUTTON;
  HWND button = CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, place.left,
                                place.top, Width(place), Height(place), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  // The caption keeps clear of the button's bevel and padding.
  HDC dc = GetDC(button);
  HFONT font = FittedFont(dc, {.bold = style.bold}, text, DT_SINGLELINE,
                          {Width(place) - Px(kButtonPadding), Height(place) - Px(kButtonPadding) / 2});
  ReleaseDC(button, dc);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  buttons_.push_back({button, id, style.colour, std::move(click)});
  return button;
}

HWND Form::AddButton(HWND parent, const app::layout::Button& button, std::function<void()> click) {
  ButtonStyle style{.bold = button.bold};
  if (button.colour) style.colour = Colour(*button.colour);
  return AddButton(parent, button.number, Wide(button.caption), Rect(button.box), style, std::move(click));
}

FormTimer& Form::AddTimer(UINT_PTR id, UINT interval_ms, std::function<void()> tick) {
  // A timer starts disabled. Each is held by pointer, so the returned reference stays valid when
  // the vector grows.
  timers_.push_back(std::make_unique<FormTimer>(handle_, id, interval_ms, std::move(tick)));
  return *timers_.back();
}

void Form::PlaceLastInTabOrder(HWND control) {
  HWND top = control;
  while (top != nullptr && GetParent(top) != handle_) top = GetParent(top);
  // Tab order follows the z-order of sibling windows, so the bottom place is the last stop. The
  // climb above ends at the form's direct child, or at null for a control outside this form, which
  // changes nothing.
  if (top != nullptr) SetWindowPos(top, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::SetTabOrder(std::span<const app::layout::TabStop> order) {
  // Sending each stop to the end in turn leaves them in the listed order, behind those not listed:
  // controls 1, 2, 3 with the order 3, 1 end as 2, 3, 1. A number not found is skipped. A stop
  // inside a panel moves the whole panel, not its place within it.
  for (const app::layout::TabStop& stop : order) {
    ControlSearch search{stop.number, nullptr};
    EnumChildWindows(handle_, MatchControlNumber, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) PlaceLastInTabOrder(search.found);
  }
}

FormTimer* Form::Timer(UINT_PTR id) {
  for (auto& timer : timers_) {
    if (timer->Id() == id) return timer.get();
  }
  return nullptr;
}

void Form::ShowModal() {
  HWND owner = GetWindow(handle_, GW_OWNER);
  // Disabling the owner is what makes the display modal: it takes no mouse or keyboard input until
  // the loop ends.
  if (owner != nullptr) EnableWindow(owner, FALSE);
  showing_ = true;
  closed_ = false;
  ShowWindow(handle_, SW_SHOW);
  UpdateWindow(handle_);
  SetForegroundWindow(handle_);
  MSG message{};
  bool quit = false;
  while (!closed_) {
    // Zero means WM_QUIT and -1 an error; both end the loop, even though Close was not called.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      quit = true;
      break;
    }
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  showing_ = false;
  // The owner comes back before this window goes, so it is the one activated.
  if (owner != nullptr) EnableWindow(owner, TRUE);
  Hide();
  // This loop has consumed the quit message, so it is posted again with its exit code for the loop
  // outside to end too.
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
}

void Form::Close() {
  // A modal close only sets the flag; the loop tests it once the current handler has returned,
  // then hides the window.
  if (showing_) {
    closed_ = true;
    PostMessageW(handle_, WM_NULL, 0, 0);  // wakes the modal loop
  } else if (handle_ != nullptr) {
    DestroyWindow(handle_);
  }
}

void Form::Hide() {
  if (handle_ == nullptr) return;
  ShowWindow(handle_, SW_HIDE);
  // Runs after the window has been hidden and, coming from ShowModal, with the owner already
  // enabled.
  OnHide();
}

void Form::OnMouseMove(POINT) {}

void Form::OnCloseBox() { Close(); }

bool Form::PreTranslate(MSG& message) {
  // Messages posted to the thread have no window and go on to normal dispatch.
  if (message.hwnd == nullptr) return false;
  // GA_ROOT climbs parents but not owners, so it finds the form that holds the control, not that
  // form's owner.
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (FromHandle(root) == nullptr) return false;
  if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_SPACE)) {
    HWND focus = GetFocus();
    Control* control = Control::FromHandle(focus);
    // A focused control with a keyboard press uses the key up. Otherwise Space goes on to the
    // dialog handling below, and Enter is first tried on a push button.
    if (control != nullptr && IsChild(root, focus) && control->Press()) return true;
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(root, focus) && IsButton(focus) && IsWindowEnabled(focus)) {
      // Sends the notification that a mouse click on the button would produce, so Answer runs the
      // same handler for both. A disabled button is passed over.
      SendMessageW(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                   reinterpret_cast<LPARAM>(focus));
      return true;
    }
  }
  // Handles Tab, the arrow keys and accelerators, and turns Escape into the IDCANCEL command that
  // Answer looks for. On true the message has already been dispatched, so the loops must not
  // dispatch it again.
  return IsDialogMessageW(root, &message) != FALSE;
}

int Form::RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK Form::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DispatchToOwner(window, message, wparam, lparam, &Form::handle_, &Form::Answer);
}

LRESULT Form::Answer(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Escape, as the dialog manager reports it.
      if (LOWORD(wparam) == IDCANCEL && lparam == 0) {
        // The command sent again carries the button's handle, so lparam is no longer zero and it
        // takes the click path below instead of coming back here.
        if (escape_button_ != nullptr) SendMessageW(handle_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(escape_button_), BN_CLICKED),
                                                    reinterpret_cast<LPARAM>(escape_button_));
        return 0;
      }
      if (HIWORD(wparam) == BN_CLICKED) {
        for (const Button& button : buttons_) {
          // Buttons are matched by handle, so two that share a number still run their own
          // handlers.
          if (button.handle == reinterpret_cast<HWND>(lparam) && button.click) {
            const auto click = button.click;  // the handler may change the list
            click();
            return 0;
          }
        }
      }
      return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.CtlType != ODT_BUTTON) break;
      DrawColouredButton(item);
      return TRUE;
    }
    case WM_TIMER:
      if (FormTimer* timer = Timer(wparam)) timer->Tick();
      return 0;
    case WM_SETCURSOR:
      // The default procedure of a child window offers WM_SETCURSOR to its parent first, so
      // answering TRUE here also overrides the cursors of the controls inside.
      if (HCURSOR shown = cursors_.ScreenCursorHandle()) {
        SetCursor(shown);
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_ACTIVATE:
      // The focused control is remembered on deactivation and gets the focus back later, or the
      // first Tab stop does if it is gone. Returning 0 skips the default procedure, which would
      // give the focus to the form itself.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus)) focus_ = focus;
      } else {
        SetFocus(focus_ != nullptr && IsWindow(focus_) ? focus_ : FirstTabStop(handle_));
      }
      return 0;
    case WM_CLOSE:
      OnCloseBox();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

// A push button whose caption has its own colour: the frame as the system
// draws push buttons (themed where a theme is active), the caption on top.
void Form::DrawColouredButton(const DRAWITEMSTRUCT& item) {
  std::optional<COLORREF> colour;
  for (const Button& button : buttons_) {
    if (button.handle == item.hwndItem) colour = button.colour;
  }
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  RECT content = area;
  if (HTHEME theme = OpenThemeData(item.hwndItem, L"BUTTON")) {
    // Disabled outranks pushed, and pushed outranks focused, when several states are set.
    const int state = disabled ? PBS_DISABLED : pushed ? PBS_PRESSED : focused ? PBS_DEFAULTED : PBS_NORMAL;
    // Themed buttons can be partly transparent at the corners, so the parent's background goes
    // down first.
    DrawThemeParentBackground(item.hwndItem, dc, &area);
    DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &area, nullptr);
    GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, state, &area, &content);
    CloseThemeData(theme);
  } else {
    RECT frame = area;
    // The black focus frame takes the outermost pixel, so the button's edge is drawn one pixel
    // further in.
    if (focused) {
      FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      InflateRect(&frame, -1, -1);
    }
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED | DFCS_FLAT : 0));
    // Keeps the caption clear of the edge and moves it with a press: an 80 by 25 button has its
    // text area at 3, 3 to 77, 22, or 4, 4 to 78, 23 while pushed.
    InflateRect(&content, -3, -3);
    if (pushed) OffsetRect(&content, 1, 1);
  }
  const std::wstring caption = WindowText(item.hwndItem);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : colour.value_or(GetSysColor(COLOR_BTNTEXT)));
  // Hides the accelerator's underline when the system asks for that; the ampersand is still
  // treated as a prefix and not drawn.
  const UINT hide_prefix = (item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &content,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | hide_prefix);
  // The font belongs elsewhere and is only deselected, leaving the DC as it was received.
  SelectObject(dc, previous);
  if (focused && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT dotted = area;
    InflateRect(&dotted, -4, -4);
    DrawFocusRect(dc, &dotted);
  }
}

}  // namespace korvex::win32
