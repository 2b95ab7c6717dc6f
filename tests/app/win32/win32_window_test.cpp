/*
 * Creates real windows on the test's own thread and feeds them input without running a message
 * loop. Keys are built as messages and offered to the form before being dispatched, while clicks
 * are sent straight to the control. To look inside a modal loop, a callback is stored and a
 * message posted to a hidden window; the modal loop dispatches that message, and its handler finds
 * the showing form and runs the callback on it. One inspection can be pending at a time, because
 * callback and result flag are shared by the whole file.
 */
#include "tests/app/win32/win32_window_test.h"

#include <utility>

#include "app/win32/controls.h"

namespace korvex::test {
namespace {

// A single-processor Intel with a brand string.
platform::CpuidDump TestProcessor() {
  return DumpOf({{{0, VendorLeaf("GenuineIntel", 1)},
                  {1, {0x000006F6, 0, 0, 0x00000010}},
                  {0x80000000, {0x80000004, 0, 0, 0}},
                  {0x80000002, TextLeaf("Intel(R) Core(T")},
                  {0x80000003, TextLeaf("M)2 CPU 6600 @ ")},
                  {0x80000004, TextLeaf(std::string("2.40GHz\0\0\0\0\0\0\0\0\0", 16))}}});
}

bool DisplayAvailable() {
  // The popup lacks WS_VISIBLE, so the probe never appears on screen; only whether it can be
  // created matters.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

void Deliver(MSG message) {
  // A message the form has consumed must not be dispatched as well, or the control would handle
  // the same key twice.
  if (!win32::Form::PreTranslate(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::function<void(win32::Form&)> pending_inspection;
// Points at the caller's own flag, which must therefore outlive the modal loop.
bool* pending_ran = nullptr;

BOOL CALLBACK FindModal(HWND window, LPARAM found) {
  win32::Form* form = win32::Form::FromHandle(window);
  if (form == nullptr || !form->Showing()) return TRUE;
  *reinterpret_cast<win32::Form**>(found) = form;
  return FALSE;
}

LRESULT CALLBACK InspectorProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_APP || !pending_inspection) return DefWindowProcW(window, message, wparam, lparam);
  // The callback is taken out before it runs, so a second WM_APP finds nothing pending, and an
  // inspection that arranges another one does not have it erased. If no form is showing, the
  // callback is dropped and the flag stays false.
  auto inspect = std::exchange(pending_inspection, nullptr);
  win32::Form* modal = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&modal));
  if (modal == nullptr) return 0;
  *pending_ran = true;
  inspect(*modal);
  return 0;
}

// Enumeration callbacks: system calling convention, so no lambdas.
BOOL CALLBACK FindNumbered(HWND child, LPARAM search) {
  auto& [id, found] = *reinterpret_cast<std::pair<int, HWND>*>(search);
  if (GetDlgCtrlID(child) != id) return TRUE;
  found = child;
  return FALSE;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

HWND Inspector() {
  static const HWND inspector = [] {
    WNDCLASSW kind{};
    kind.lpfnWndProc = InspectorProcedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"KorvexTestInspector";
    RegisterClassW(&kind);
    return CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kind.hInstance,
                           nullptr);
  }();
  return inspector;
}

}  // namespace

HWND Descendant(HWND window, int id) {
  std::pair<int, HWND> search{id, nullptr};
  EnumChildWindows(window, FindNumbered, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

RECT PlaceInWindow(HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  // A RECT passed as two points has both corners converted from screen to client coordinates.
  MapWindowPoints(nullptr, GetAncestor(control, GA_ROOT), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW face{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof face, &face);
  return face;
}

std::vector<std::wstring> ClippedLabels(HWND window) {
  std::vector<std::wstring> clipped;
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  HDC dc = GetDC(window);
  for (HWND child : children) {
    // The scale line spreads its numbers over its width instead of drawing its caption.
    const auto* label = dynamic_cast<const win32::Label*>(win32::Control::FromHandle(child));
    if (label == nullptr || dynamic_cast<const win32::ScaleLabel*>(label) != nullptr) continue;
    RECT room{};
    GetClientRect(child, &room);
    // Measuring starts from the room available: with DT_WORDBREAK the width limits the lines and
    // the height grows, while a single line grows to the right. Hence both edges are compared
    // below.
    RECT needed = room;
    const std::wstring text = label->Text();
    HGDIOBJ previous = SelectObject(dc, label->FontHandle());
    const UINT lines = label->Style().wrap ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_NOPREFIX | lines);
    SelectObject(dc, previous);
    if (needed.right > room.right || needed.bottom > room.bottom) clipped.push_back(text);
  }
  ReleaseDC(window, dc);
  return clipped;
}

void PressKey(UINT key) {
  Deliver({GetFocus(), WM_KEYDOWN, key, 1, 0, {}});
  // The focus is read again because the key press may have moved it, as Tab does; the release then
  // goes to the newly focused control.
  Deliver({GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}});
}

void PressAlt(wchar_t character) {
  constexpr LPARAM kAltDown = 0x20000001;
  Deliver({GetFocus(), WM_SYSCHAR, character, kAltDown, 0, {}});
}

void ClickControl(HWND control) {
  SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

void WhenModalShown(std::function<void(win32::Form&)> inspect, bool* ran) {
  *ran = false;
  pending_inspection = std::move(inspect);
  pending_ran = ran;
  // Posted rather than sent, so it waits in the queue until the modal loop runs. Call this before
  // the action that opens the window.
  PostMessageW(Inspector(), WM_APP, 0, 0);
}

void Win32WindowTest::SetUp() {
  // The skip leaves only this function, so a derived SetUp has to test IsSkipped() before it
  // touches main_window.
  if (!DisplayAvailable()) GTEST_SKIP() << "no display to show windows on";
  machine.emplace(TestProcessor(), kTestMhz);
  main_window.emplace(opener, cursors);
  main_window->Show();
}

void Win32WindowTest::TearDown() {
  main_window.reset();
  // The callback may hold references into the finished test, and messages still queued would
  // otherwise reach the next one.
  pending_inspection = nullptr;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

bool Win32WindowTest::QuitPosted() {
  MSG message{};
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

}  // namespace korvex::test
