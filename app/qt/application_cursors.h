#pragma once
// The application-wide cursor table of the program. The screen cursor, when
// not the default, overrides the cursor of every window, as a busy or hand
// cursor set for the whole application does.

#include <QCursor>
#include <QString>
#include <map>
#include <optional>

#include "app/behaviour/screen_cursor.h"

namespace korvex::app {

class ApplicationCursors final : public CursorTable {
 public:
  ApplicationCursors();
  ~ApplicationCursors() override;
  ApplicationCursors(const ApplicationCursors&) = delete;
  ApplicationCursors& operator=(const ApplicationCursors&) = delete;

  void Register(CursorNumber number, const std::string& resource) override;
  void SetScreenCursor(CursorNumber number) override;

  CursorNumber ScreenCursor() const { return screen_cursor_; }
  // The cursor filed under `number`; nothing for a number the table lacks.
  std::optional<QCursor> Find(CursorNumber number) const;

 private:
  std::map<CursorNumber, QCursor> table_;
  CursorNumber screen_cursor_ = kDefaultCursor;
  bool overriding_ = false;
};

// A cursor resource: the picture ":/cursors/<name>", whose hot spot is kept
// in the picture's "HotSpot" text as "x,y" (the centre when it has none).
// Nothing when the resource is missing.
std::optional<QCursor> LoadCursorResource(const QString& name);

}  // namespace korvex::app
