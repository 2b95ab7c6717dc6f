// How steady the library's core clock is, idle and with the other core busy:
// median, spread and ratio to the time-stamp rate over repeated measurements,
// and where the machine has a hardware cycle counter (perf_event_open with
// PERF_COUNT_HW_CPU_CYCLES) the cycles it counted in the same window.
//   core_clock [RUNS] [PROCESSOR]      (default 15 runs on processor 0)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/other_core_load.h"
#include "bench/stats.h"
#include "bench/tsc_reference.h"
#include "cpu/diVir40.h"

namespace {

using korvex::bench::Summarise;

double RawSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Core cycles of this thread and the threads it starts, where the machine counts them.
class CycleCounter {
 public:
  CycleCounter() {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_CPU_CYCLES;
    attr.disabled = 1;
    attr.inherit = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ < 0) error_ = std::strerror(errno);
  }
  ~CycleCounter() {
    if (fd_ >= 0) close(fd_);
  }
  CycleCounter(const CycleCounter&) = delete;
  CycleCounter& operator=(const CycleCounter&) = delete;

  bool Available() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }
  void Start() {
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
  }
  // Cycles since Start; the worker's cycles join when it has ended.
  double Stop() {
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    std::uint64_t cycles = 0;
    if (read(fd_, &cycles, sizeof cycles) != static_cast<ssize_t>(sizeof cycles)) return 0;
    return static_cast<double>(cycles);
  }

 private:
  int fd_ = -1;
  std::string error_;
};

void Series(const char* label, int runs, std::uint8_t processor, double tsc_mhz, CycleCounter& counter) {
  std::vector<double> core;
  std::vector<double> reference;
  for (int run = 0; run < runs; ++run) {
    if (counter.Available()) counter.Start();
    const double start = RawSeconds();
    const std::optional<divir::CoreClock> clock = divir::MeasureCoreClock(processor);
    const std::optional<double> mhz = clock ? std::optional<double>(clock->mhz) : std::nullopt;
    const double seconds = RawSeconds() - start;
    if (counter.Available()) reference.push_back(counter.Stop() / seconds / 1e6);
    if (!mhz) {
      std::printf("%s: this machine cannot measure a core clock\n", label);
      return;
    }
    core.push_back(*mhz);
  }
  const auto s = Summarise(core);
  std::printf("%-6s core clock: median %.1f MHz, min %.1f, max %.1f, spread %.1f MHz (%.3f %% of median), "
              "ratio to time-stamp rate %.4f\n",
              label, s.median, s.min, s.max, s.spread(), 100.0 * s.spread() / s.median, s.median / tsc_mhz);
  if (!reference.empty()) {
    const auto r = Summarise(reference);
    std::printf("%-6s cycle counter: median %.1f MHz over each whole call; core clock / counter %.4f\n", label,
                r.median, s.median / r.median);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  const auto processor = static_cast<std::uint8_t>(argc > 2 ? std::atoi(argv[2]) : 0);
  if (runs < 1) {
    std::fprintf(stderr, "usage: core_clock [RUNS] [PROCESSOR]\n");
    return 2;
  }
  const double tsc_mhz = korvex::bench::TscReferenceMhz(2.0);
  std::printf("processor %u, invariant time-stamp counter: %s, time-stamp rate %.1f MHz (2 s against "
              "CLOCK_MONOTONIC_RAW), %d runs each\n",
              unsigned{processor}, divir::InvariantTimeStampCounter(processor) ? "yes" : "no", tsc_mhz, runs);
  CycleCounter counter;
  if (!counter.Available()) {
    std::printf("no hardware cycle counter: perf_event_open(PERF_COUNT_HW_CPU_CYCLES): %s\n",
                counter.Error().c_str());
  }
  Series("idle", runs, processor, tsc_mhz, counter);
  {
    const korvex::bench::OtherCoreLoad load(processor);
    Series("busy", runs, processor, tsc_mhz, counter);
  }
  return 0;
}
