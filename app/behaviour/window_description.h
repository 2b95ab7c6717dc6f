#pragma once
// A window described without a toolkit: where its controls sit (in pixels of
// a 96-dpi screen), their texts, fonts, colours and alignment. The Qt and
// the Win32 windows both build their controls from these descriptions.

#include <optional>
#include <string>
#include <string_view>

#include "app/behaviour/palette.h"

namespace korvex::app::layout {

struct Box {
  int x;
  int y;
  int width;
  int height;
};

enum class Align { Left, Centre, Right };

struct TextStyle {
  int points = 0;  // 0: the window font's size
  int pixels = 0;  // a size in pixels instead, where set
  bool bold = false;
  std::optional<palette::Rgb> colour{};  // none: the system's text colour
  Align align = Align::Left;
  bool wrap = false;
  bool from_top = false;  // or centred vertically
};

// A plain text: `name` is the control's object name (what tests and screen
// readers find it by), `number` its Win32 control number.
struct Text {
  const char* name;
  int number;
  Box box;
  std::string text;
  TextStyle style;
};

// A push button: its caption (with & before the accelerator letter) and, for
// screen readers, what it does.
struct Button {
  const char* name;
  int number;
  Box box;
  std::string_view caption;
  bool bold;
  std::string_view accessible_name;
  std::optional<palette::Rgb> colour{};  // of the caption; none: the system's
};

// A control the keyboard stops on: its object name and its Win32 control
// number. A window lists them in the order Tab visits them.
struct TabStop {
  const char* name;
  int number;
};

}  // namespace korvex::app::layout
