#pragma once
// Opens web addresses with the desktop's default handler (the browser).

#include "app/behaviour/url_opener.h"

namespace korvex::app {

class DesktopUrlOpener final : public UrlOpener {
 public:
  bool OpenUrl(const std::string& address) override;
};

}  // namespace korvex::app
