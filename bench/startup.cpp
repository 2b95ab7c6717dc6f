// Start-up of korvex on an X display: the time from starting the process to
// its main window being mapped, seen as the display's MapNotify event (or,
// for a window mapped before its title is set, as Wine may do, the title's
// PropertyNotify after it), and the process's peak memory (maximum resident
// set) a moment later.
//   startup KORVEX [RUNS] [LAUNCHER]   (needs DISPLAY; bench/startup.sh runs it under Xvfb)
// With a LAUNCHER (Wine's loader for korvex.exe) the process started is
// LAUNCHER KORVEX.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/stats.h"

extern char** environ;

namespace {

constexpr const char* kMainTitle = "Korvex 2.7";
constexpr int kSettleMs = 500;
constexpr int kGiveUpMs = 20000;

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

bool IsMainWindow(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool main = std::string(name).rfind(kMainTitle, 0) == 0;
  XFree(name);
  return main;
}

struct Run {
  double shown_ms = -1;
  double peak_mb = 0;
};

// The process to start: the program itself, or the launcher with the program.
std::vector<std::string> CommandOf(const std::string& program, const std::string& launcher) {
  if (launcher.empty()) return {program};
  return {launcher, program};
}

Run OneRun(Display* display, const std::vector<std::string>& command) {
  Run run;
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const double start = NowMs();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (run.shown_ms < 0 && NowMs() - start < kGiveUpMs) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) {
        // A window mapped without its title yet is watched until it has one.
        if (IsMainWindow(display, event.xmap.window)) run.shown_ms = NowMs() - start;
        else XSelectInput(display, event.xmap.window, PropertyChangeMask);
      } else if (event.type == PropertyNotify && IsMainWindow(display, event.xproperty.window)) {
        run.shown_ms = NowMs() - start;
      }
    }
    if (run.shown_ms < 0) poll(&connection, 1, 100);
  }
  usleep(kSettleMs * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  XSync(display, True);  // forget the events of this run
  return run;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup KORVEX [RUNS] [LAUNCHER]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup: no X display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::vector<double> shown, peak;
  for (int i = 0; i < runs; ++i) {
    const Run run = OneRun(display, CommandOf(argv[1], argc > 3 ? argv[3] : ""));
    if (run.shown_ms < 0) {
      std::printf("run %d: the main window was not shown within %d ms\n", i + 1, kGiveUpMs);
      continue;
    }
    shown.push_back(run.shown_ms);
    peak.push_back(run.peak_mb);
  }
  XCloseDisplay(display);
  const auto s = korvex::bench::Summarise(shown);
  const auto m = korvex::bench::Summarise(peak);
  const std::string name = std::string(argv[1]).substr(std::string(argv[1]).find_last_of('/') + 1);
  std::printf("%s start-up, %zu runs: main window shown after median %.0f ms (min %.0f, max %.0f); "
              "peak memory median %.1f MB (max %.1f MB, maximum resident set %d ms after it was shown)\n",
              name.c_str(), shown.size(), s.median, s.min, s.max, m.median, m.max, kSettleMs);
  return shown.empty() ? 1 : 0;
}
