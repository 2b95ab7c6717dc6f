#pragma once
// Stand-ins that record what the windows asked for: the addresses opened,
// the addresses shown as not opened, and the cursors set.

#include <string>
#include <utility>
#include <vector>

#include "app/behaviour/screen_cursor.h"
#include "app/behaviour/url_opener.h"

namespace korvex::test {

// Records every address; answers that it opened them, or with `opens` false,
// that the desktop refused them, as a machine without a browser does.
class RecordingOpener final : public app::UrlOpener {
 public:
  bool OpenUrl(const std::string& address) override {
    opened.push_back(address);
    return opens;
  }
  std::vector<std::string> opened;
  bool opens = true;
};

class RecordingNotice final : public app::UnopenedAddressNotice {
 public:
  void ShowUnopenedAddress(const std::string& address) override { shown.push_back(address); }
  std::vector<std::string> shown;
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
