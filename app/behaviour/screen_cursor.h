#pragma once
// The application-wide cursor: a table of cursors by number, and one screen
// cursor that, unless it is the default, overrides every window's own.

#include <string>

namespace korvex::app {

using CursorNumber = int;
inline constexpr CursorNumber kDefaultCursor = 0;
// The toolkit's own pointing hand, always in the table.
inline constexpr CursorNumber kHandPointCursor = -21;
// Our hand, loaded from the HANDCURSOR resource when the About window is made.
inline constexpr CursorNumber kHandCursor = 12;
inline constexpr const char* kHandCursorResource = "HANDCURSOR";

class CursorTable {
 public:
  virtual ~CursorTable() = default;
  // Loads the cursor resource `resource` and files it under `number`.
  virtual void Register(CursorNumber number, const std::string& resource) = 0;
  // A number the table lacks shows the default cursor.
  virtual void SetScreenCursor(CursorNumber number) = 0;
};

// What the result and About windows share: the pointer over the window's
// free surface, and the window going away (a hand it set must not outlive
// it), both give the default cursor back.
class DefaultCursorHandlers {
 public:
  explicit DefaultCursorHandlers(CursorTable& cursors) : cursors_(cursors) {}
  void PointerOverSurface() { cursors_.SetScreenCursor(kDefaultCursor); }
  void WindowHidden() { cursors_.SetScreenCursor(kDefaultCursor); }

 protected:
  CursorTable& cursors_;
};

}  // namespace korvex::app
