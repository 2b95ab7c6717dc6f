#include "app/qt/desktop_url_opener.h"

#include <QProcess>
#include <QTimer>
#include <iostream>
#include <memory>
#include <utility>

namespace korvex::app {

DesktopUrlOpener::DesktopUrlOpener(UnopenedAddressNotice& notice, UrlHandler handler)
    : notice_(notice), handler_(std::move(handler)) {}

// The address goes to the handler as one argument, never through a shell, so
// nothing in it can be read as a command. The handler's own messages go to
// the program's standard error. A handler still running when the program
// ends is stopped; a browser it started stays.
DesktopUrlOpener::~DesktopUrlOpener() {
  for (QProcess* handler : findChildren<QProcess*>()) {
    handler->disconnect();
    const bool ended = handler->waitForFinished(static_cast<int>(handler_.patience.count()));
    if (!ended || handler->exitStatus() != QProcess::NormalExit || handler->exitCode() != 0) {
      std::cerr << "korvex: the browser did not open " << handler->arguments().value(0).toStdString() << "\n";
    }
  }
}

bool DesktopUrlOpener::OpenUrl(const std::string& address) {
  auto* handler = new QProcess(this);
  handler->setProgram(handler_.program);
  handler->setArguments({QString::fromStdString(address)});
  handler->setProcessChannelMode(QProcess::ForwardedChannels);
  handler->setStandardInputFile(QProcess::nullDevice());

  // The first of the handler's outcomes decides. The notice waits for the
  // event loop: it is modal, and the handler's signals must not wait on it.
  const auto decided = std::make_shared<bool>(false);
  const auto decide = [this, address, decided](bool opened) {
    if (std::exchange(*decided, true) || opened) return;
    QTimer::singleShot(0, this, [this, address] { notice_.ShowUnopenedAddress(address); });
  };
  connect(handler, &QProcess::errorOccurred, this, [handler, decide](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    decide(false);
    handler->deleteLater();
  });
  connect(handler, &QProcess::finished, this, [handler, decide](int status, QProcess::ExitStatus how) {
    decide(how == QProcess::NormalExit && status == 0);
    handler->deleteLater();
  });
  QTimer::singleShot(handler_.patience, handler, [decide] { decide(false); });
  handler->start();
  return true;
}

}  // namespace korvex::app
