#pragma once
// The painted controls of the windows: labels, pictures, panels, the paint
// box and the scale line. Each is a child window of one class that paints
// itself double-buffered. A control that takes no pointer events is
// transparent to the pointer, so movement over it counts as movement over
// whatever it sits on, as over a label drawn straight onto its parent.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "app/behaviour/window_description.h"
#include "app/win32/gdi.h"

namespace korvex::win32 {

// What a control does with the pointer. Any handler set makes it hit-testable.
struct PointerHandlers {
  std::function<void()> click{};
  std::function<void()> enter{};
  std::function<void()> leave{};
  std::function<void()> move{};
  bool Any() const { return click || enter || leave || move; }
};

class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return handle_; }
  void SetPointer(PointerHandlers handlers) { pointer_ = std::move(handlers); }
  void SetVisible(bool visible);
  bool Visible() const;
  // Its own fill colour, or that of what it sits on.
  COLORREF Background() const;
  void SetBackground(COLORREF colour);

  // Makes the control a Tab stop of its window that shows its focus and that
  // Enter and Space press (Form::PreTranslate); the controls holding it let
  // Tab in. The pointer is left as it was.
  void SetKeyboardPress(std::function<void()> press);
  // Runs the keyboard press; false for a control without one.
  bool Press();
  // What a screen reader says for a control that paints no text: its window text.
  void SetAccessibleName(std::string_view utf8);

  // The font set with WM_SETFONT, which WM_GETFONT answers.
  HFONT FontHandle() const { return font_; }

  // The control behind a window of the control class; null for any other window.
  static Control* FromHandle(HWND window);

 protected:
  Control(HWND parent, int id, const RECT& place, std::wstring_view text = {});
  void Repaint();
  virtual void Paint(HDC dc, const RECT& client) = 0;

 private:
  static ATOM ClassAtom();
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam);
  void PaintBuffered();

  HWND handle_ = nullptr;
  PointerHandlers pointer_;
  std::function<void()> keyboard_press_;
  std::optional<COLORREF> background_;
  HFONT font_ = nullptr;
  bool pointer_inside_ = false;
  bool pressed_ = false;
};

enum class Align { Left, Centre, Right };

struct LabelStyle {
  FontSpec font{};
  std::optional<COLORREF> colour{};  // none: the system's text colour
  Align align = Align::Left;
  bool wrap = false;
  bool middle = true;  // centred vertically, or from the top
};

// A text. Its caption is the window text (WM_SETTEXT / WM_GETTEXT) and its
// font answers WM_GETFONT: the style's font, or where the text would not fit
// the label in it, that font stepped down until it does.
class Label : public Control {
 public:
  Label(HWND parent, int id, const RECT& place, std::wstring_view text, const LabelStyle& style);
  void SetText(std::wstring_view text);
  std::wstring Text() const;
  void SetColour(COLORREF colour);
  COLORREF Colour() const;
  const LabelStyle& Style() const { return style_; }

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  void FitFont();

  LabelStyle style_;
};

// The label style and the place (scaled) of a toolkit-free text description.
LabelStyle StyleOf(const app::layout::TextStyle& look);
RECT Rect(const app::layout::Box& box);

// The numbers of a scale line, the first at the left edge, the last at the
// right and the others centred on their share of the width. The caption lays
// them out with runs of blanks, which only line up in the font it was
// written for.

class ScaleLabel final : public Label {
 public:
  using Label::Label;

 protected:
  void Paint(HDC dc, const RECT& client) override;
};

class PictureBox final : public Control {
 public:
  PictureBox(HWND parent, int id, const RECT& place, HBITMAP picture);
  void SetPicture(HBITMAP picture);
  HBITMAP CurrentPicture() const { return picture_; }

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  HBITMAP picture_;
};

enum class Border { None, Lowered, Raised, Single, Etched };

class Panel final : public Control {
 public:
  Panel(HWND parent, int id, const RECT& place, Border border, std::optional<COLORREF> fill = std::nullopt);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  Border border_;
};

// A surface its owner paints; what the owner leaves shows the parent's colour.
class PaintBox final : public Control {
 public:
  PaintBox(HWND parent, int id, const RECT& place, std::function<void(HDC, const RECT&)> paint);
  // Paints now, before returning.
  void RepaintNow();

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  std::function<void(HDC, const RECT&)> paint_;
};

}  // namespace korvex::win32
