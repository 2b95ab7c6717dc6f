// The program entry. The identification library has already started: its
// start-up is part of static initialisation.

#include <QApplication>
#include <QIcon>
#include <optional>

#include "app/qt/application_cursors.h"
#include "app/qt/desktop_url_opener.h"
#include "app/qt/display_start.h"
#include "app/qt/main_window.h"
#include "app/qt/unopened_address_box.h"

int main(int argc, char* argv[]) {
  using namespace korvex::app;
  if (!DisplayNamed()) return ReportNoDisplay();

  // The program reads no command line: the toolkit sees only the program's name.
  int toolkit_argc = 1;
  char program_name[] = "korvex";
  char* toolkit_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : program_name, nullptr};
  std::optional<QApplication> application;
  {
    const DisplayStartGuard guard;
    application.emplace(toolkit_argc, toolkit_argv);
  }
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setDesktopFileName(QStringLiteral("korvex"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/korvex-icon.png")));
  // The main window decides when the program ends, not the last window to close.
  QApplication::setQuitOnLastWindowClosed(false);

  DesktopUrlOpener desktop;
  UnopenedAddressBox notice;
  NoticingOpener opener(desktop, notice);
  ApplicationCursors cursors;
  MainWindow main_window(opener, cursors);
  QObject::connect(&main_window, &MainWindow::Closed, &*application, &QApplication::quit, Qt::QueuedConnection);
  main_window.show();
  return QApplication::exec();
}
