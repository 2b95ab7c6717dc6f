#pragma once
// The application-wide cursor: a table of cursors by number and one screen
// cursor that, unless it is the default, every window of the program shows
// in place of its own (the windows ask ScreenCursorHandle on WM_SETCURSOR).

#include <windows.h>

#include <map>

#include "app/behaviour/screen_cursor.h"

namespace korvex::win32 {

class ApplicationCursors final : public app::CursorTable {
 public:
  ApplicationCursors();

  // Loads the named cursor resource of the program; a name the program
  // lacks leaves the number as it was.
  void Register(app::CursorNumber number, const std::string& resource) override;
  void SetScreenCursor(app::CursorNumber number) override;

  app::CursorNumber ScreenCursor() const { return screen_; }
  // The cursor filed under `number`; null for a number the table lacks.
  HCURSOR Find(app::CursorNumber number) const;
  // The cursor every window shows now, or null to let each show its own.
  HCURSOR ScreenCursorHandle() const;

 private:
  std::map<app::CursorNumber, HCURSOR> table_;
  app::CursorNumber screen_ = app::kDefaultCursor;
};

}  // namespace korvex::win32
