#pragma once
// Stand-ins that record what the windows asked for: the addresses opened and
// the cursors set.

#include <string>
#include <utility>
#include <vector>

#include "app/behaviour/screen_cursor.h"
#include "app/behaviour/url_opener.h"

namespace korvex::test {

class RecordingOpener final : public app::UrlOpener {
 public:
  void OpenUrl(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

class RecordingCursors final : public app::CursorTable {
 public:
  void Register(app::CursorNumber number, const std::string& resource) override {
    registered.emplace_back(number, resource);
  }
  void SetScreenCursor(app::CursorNumber number) override { screen = number; }

  std::vector<std::pair<app::CursorNumber, std::string>> registered;
  app::CursorNumber screen = app::kDefaultCursor;
};

}  // namespace korvex::test
