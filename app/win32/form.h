#pragma once
// A window of the program: fixed single border with the system menu only, an
// exact client size centred on the screen, the window font, push buttons in
// Tab order of creation, timers, the application-wide cursor, and modal
// display with the owner disabled.

#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/win32/application_cursors.h"
#include "app/win32/controls.h"

namespace korvex::win32 {

// A timer of a window: enabling an enabled timer keeps its rhythm.
class FormTimer {
 public:
  FormTimer(HWND window, UINT_PTR id, UINT interval_ms, std::function<void()> tick)
      : window_(window), id_(id), interval_ms_(interval_ms), tick_(std::move(tick)) {}
  void Enable(bool enabled);
  bool Enabled() const { return enabled_; }
  UINT IntervalMs() const { return interval_ms_; }
  UINT_PTR Id() const { return id_; }
  // A WM_TIMER for this timer; ticks only while enabled.
  void Tick();

 private:
  HWND window_;
  UINT_PTR id_;
  UINT interval_ms_;
  std::function<void()> tick_;
  bool enabled_ = false;
};

struct ButtonStyle {
  bool bold = false;
  // A caption colour other than the system's draws the button itself.
  std::optional<COLORREF> colour{};
};

class Form {
 public:
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND Handle() const { return handle_; }
  // Shows the window with its owner disabled and returns once it has closed,
  // hidden, with the owner enabled again. The caller then releases it.
  void ShowModal();
  // Ends the modal display; a window not shown modally is destroyed.
  void Close();
  bool Showing() const { return showing_; }
  FormTimer* Timer(UINT_PTR id);

  // The window of ours behind `window`, a top-level window of the program.
  static Form* FromHandle(HWND window);
  // Keyboard handling of our windows: Tab order, the & accelerators, Enter
  // pressing the focused button, Enter and Space pressing a focused control
  // with a keyboard press, Escape the window's escape button. True when the
  // message was used.
  static bool PreTranslate(MSG& message);
  // The message loop of the program, until the quit message.
  static int RunMessageLoop();

 protected:
  Form(HWND owner, std::wstring_view caption, SIZE client, ApplicationCursors& cursors);

  template <class Kind, class... Args>
  Kind& Add(Args&&... args) {
    auto control = std::make_unique<Kind>(std::forward<Args>(args)...);
    Kind& added = *control;
    controls_.push_back(std::move(control));
    return added;
  }
  HWND AddButton(HWND parent, int id, std::wstring_view caption, const RECT& place, const ButtonStyle& style,
                 std::function<void()> click);
  // A push button built from its toolkit-free description.
  HWND AddButton(HWND parent, const app::layout::Button& button, std::function<void()> click);
  // A plain text built from its toolkit-free description.
  Label& AddText(HWND parent, const app::layout::Text& text) {
    return Add<Label>(parent, text.number, Rect(text.box), Wide(text.text), StyleOf(text.style));
  }
  FormTimer& AddTimer(UINT_PTR id, UINT interval_ms, std::function<void()> tick);
  // The button that Escape presses.
  void SetEscapeButton(HWND button) { escape_button_ = button; }
  // Puts `control` (or what holds it in this window) after every other Tab stop.
  void PlaceLastInTabOrder(HWND control);
  // Tab visits these controls, found by their numbers, in this order.
  void SetTabOrder(std::span<const app::layout::TabStop> order);
  ApplicationCursors& Cursors() { return cursors_; }

  // Movement over the window's own surface, or over a control that takes
  // no pointer events; `at` is in client coordinates.
  virtual void OnMouseMove(POINT at);
  // The title bar's close box or Alt+F4: ends modal display by default.
  virtual void OnCloseBox();
  virtual void OnHide() {}
  virtual void OnDestroy() {}

 private:
  static ATOM ClassAtom();
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam);
  void Hide();
  void DrawColouredButton(const DRAWITEMSTRUCT& item);

  struct Button {
    HWND handle;
    int id;
    std::optional<COLORREF> colour;
    std::function<void()> click;
  };

  HWND handle_ = nullptr;
  ApplicationCursors& cursors_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Button> buttons_;
  std::vector<std::unique_ptr<FormTimer>> timers_;
  HWND focus_ = nullptr;
  HWND escape_button_ = nullptr;
  bool showing_ = false;
  bool closed_ = false;
};

// The first control that Tab reaches in `window`.
HWND FirstTabStop(HWND window);

}  // namespace korvex::win32
