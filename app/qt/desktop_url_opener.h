#pragma once
// Opens web addresses with the desktop's handler, `xdg-open`, and watches
// how it ends without holding up the windows: a handler that cannot be
// started, that ends with a non-zero status (no browser configured: "no
// method available", status 3; a browser that refuses to start) or that has
// not ended within a few seconds has not shown the page, and the address goes
// to the notice, ready to copy.

#include <QObject>
#include <QString>
#include <chrono>

#include "app/behaviour/url_opener.h"

namespace korvex::app {

struct UrlHandler {
  QString program = QStringLiteral("xdg-open");
  // How long a handler may take; longer counts as not opened.
  std::chrono::milliseconds patience{5000};
};

class DesktopUrlOpener final : public QObject, public UrlOpener {
 public:
  explicit DesktopUrlOpener(UnopenedAddressNotice& notice, UrlHandler handler = {});
  // The program is ending: a handler still at work (the About window's
  // "Thank You!" opens an address as the program ends) gets its patience to
  // finish rather than being stopped before it has shown the page; one that
  // fails then, with no window left for the notice, is told on standard error.
  ~DesktopUrlOpener() override;
  // Starts the handler and answers at once that it has the address: how it
  // ends arrives later, and a failure goes to the notice.
  bool OpenUrl(const std::string& address) override;

 private:
  UnopenedAddressNotice& notice_;
  UrlHandler handler_;
};

}  // namespace korvex::app
