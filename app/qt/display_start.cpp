/*
 * Checks the environment for a display and, while a guard lives, filters Qt's messages so that a
 * failed start ends in one sentence and an exit status.
 */
#include "app/qt/display_start.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvex::app {
namespace {

// Kept at file level because Qt's handler is a plain function with no object; this allows for one
// guard at a time.
QtMessageHandler previous_handler = nullptr;

// A variable set to an empty string counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

void StartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Leaves at once, before Qt can abort on the fatal message.
  if (type == QtFatalMsg) std::_Exit(ReportNoDisplay());
  const bool platform_note = context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0;
  if (!platform_note && previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

bool DisplayNamed() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

int ReportNoDisplay() {
  std::fputs("korvex: no graphical display could be opened, so the program cannot show its window "
             "(is DISPLAY or WAYLAND_DISPLAY set?).\n",
             stderr);
  std::fflush(stderr);
  return kNoDisplayStatus;
}

DisplayStartGuard::DisplayStartGuard() { previous_handler = qInstallMessageHandler(StartMessage); }

DisplayStartGuard::~DisplayStartGuard() { qInstallMessageHandler(previous_handler); }

}  // namespace korvex::app
