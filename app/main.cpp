// The program entry. The identification library has already started: its
// start-up is part of static initialisation.

#include <QApplication>
#include <QIcon>
#include <cstring>
#include <iostream>
#include <optional>

#include "app/qt/application_cursors.h"
#include "app/qt/desktop_url_opener.h"
#include "app/qt/display_start.h"
#include "app/qt/main_window.h"
#include "app/qt/unopened_address_box.h"

namespace {

// --help and --version answer without a display (the manual page is made from
// them at build time); the program reads no other argument.
std::optional<int> AnswerInformationRequest(int argc, char* argv[]) {
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::cout << "korvex " KORVEX_VERSION "\n";
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::cout << "Usage: korvex [--help | --version]\n"
                 "Shows this processor's name and clock rate, measures the rate it really runs at\n"
                 "and offers to publish the score in the online score table. It needs a graphical\n"
                 "display and reads no other argument.\n\n"
                 "Options:\n"
                 "  --help     print this help and exit\n"
                 "  --version  print the version and exit\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace korvex::app;
  if (const auto status = AnswerInformationRequest(argc, argv)) return *status;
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

  UnopenedAddressBox notice;
  DesktopUrlOpener opener(notice);
  ApplicationCursors cursors;
  MainWindow main_window(opener, cursors);
  QObject::connect(&main_window, &MainWindow::Closed, &*application, &QApplication::quit, Qt::QueuedConnection);
  main_window.show();
  return QApplication::exec();
}
