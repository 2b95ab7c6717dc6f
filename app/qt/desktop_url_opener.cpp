#include "app/qt/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace korvex::app {

// The address goes to the desktop's handler as one argument, never through a
// shell, so nothing in it can be read as a command. False when no handler
// took it (no browser, or none for the scheme).
bool DesktopUrlOpener::OpenUrl(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
}

}  // namespace korvex::app
