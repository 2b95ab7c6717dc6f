/*
 * Reads clock data from Linux: a perf event counting the calling thread's cycles, the APERF and
 * MPERF registers through the msr device, and the rate the kernel states for the time-stamp
 * counter. The three entry points share no state, and each returns either its result or a text
 * saying why there is none. For the first two, that text is chosen from errno, so errno must be
 * taken before another call can change it.
 */
#include "platform/linux/linux_clock_readers.h"

#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/cpuinfo_block.h"

namespace platform::linux_clocks {
namespace {

// Addresses of the two counters (Intel SDM vol. 4, table 2-2, IA32_MPERF and
// IA32_APERF; AMD APM vol. 2, section 17.3, MPERF and APERF).
constexpr off_t kMperfAddress = 0xE7;
constexpr off_t kAperfAddress = 0xE8;

// The file descriptor of a perf event, closed with it.
class PerfCycleCounter final : public CycleCounter {
 public:
  explicit PerfCycleCounter(int fd) : fd_(fd) {}
  ~PerfCycleCounter() override { close(fd_); }
  // A copy would close the same descriptor twice, perhaps after the number had been reused for
  // another file.
  PerfCycleCounter(const PerfCycleCounter&) = delete;
  PerfCycleCounter& operator=(const PerfCycleCounter&) = delete;

  std::uint64_t Cycles() override {
    std::uint64_t cycles = 0;
    // With no read_format set, the kernel delivers a single 8-byte count; a failed or short read
    // gives 0.
    if (read(fd_, &cycles, sizeof cycles) != static_cast<ssize_t>(sizeof cycles)) return 0;
    return cycles;
  }

 private:
  int fd_;
};

std::string ParanoidLevel() {
  std::ifstream file("/proc/sys/kernel/perf_event_paranoid");
  std::string level;
  return file >> level ? level : "unknown";
}

// What perf_event_open's errno means for a thread's own hardware cycles
// (perf_event_open(2), ERRORS).
std::string PerfFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case EOPNOTSUPP: return "no PMU: the kernel counts no hardware cycles here";
    case EACCES:
    case EPERM: return "not permitted (perf_event_paranoid " + ParanoidLevel() + ")";
    case ENOSYS: return "not offered: this kernel has no perf_event_open";
    default: return std::string("perf_event_open failed: ") + std::strerror(error);
  }
}

std::string MsrFailure(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return "no " + path + " (the msr driver is not loaded)";
    case EACCES:
    case EPERM: return "not permitted (" + path + " needs root or CAP_SYS_RAWIO)";
    case EIO: return "the processor refuses to read APERF/MPERF";
    default: return path + ": " + std::strerror(error);
  }
}

// Compares whole blank-separated words, so a flag that merely contains the wanted name does not
// match.
bool HasWord(const std::string& words, const std::string& word) {
  std::istringstream in(words);
  std::string each;
  while (in >> each) {
    if (each == word) return true;
  }
  return false;
}

}  // namespace

CycleCounterOpening OpenPerfCycleCounter() {
  perf_event_attr attr{};
  attr.size = sizeof attr;
  attr.type = PERF_TYPE_HARDWARE;
  attr.config = PERF_COUNT_HW_CPU_CYCLES;
  // Only user-mode cycles are counted, which the kernel permits to unprivileged callers at
  // stricter paranoid levels than kernel cycles.
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  // Process 0 with processor -1 follows the calling thread across processors, so the thread to be
  // measured must open the counter itself. Counting starts at once, because attr.disabled stays 0.
  const long fd = syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC);
  if (fd < 0) return {nullptr, "perf_event_open cycles", PerfFailure(errno)};
  return {std::make_unique<PerfCycleCounter>(static_cast<int>(fd)), "perf_event_open cycles", ""};
}

ActivityReading ReadMsrActivity(std::uint32_t processor) {
  const std::string path = "/dev/cpu/" + std::to_string(processor) + "/msr";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, MsrFailure(errno, path)};
  ActivityCounts counts;
  // The msr device takes the file offset as the register's address. If the first read fails the
  // second is skipped, which keeps the first one's errno.
  const bool read_both = pread(fd, &counts.aperf, sizeof counts.aperf, kAperfAddress) == sizeof counts.aperf &&
                         pread(fd, &counts.mperf, sizeof counts.mperf, kMperfAddress) == sizeof counts.mperf;
  // Saved here because close may overwrite errno.
  const int error = errno;
  close(fd);
  if (!read_both) return {std::nullopt, MsrFailure(error, path)};
  return {counts, ""};
}

StatedRate KernelTscRate() {
  std::ifstream exported("/sys/devices/system/cpu/cpu0/tsc_freq_khz");
  double khz = 0;
  // A missing file fails the extraction and falls through to /proc/cpuinfo; 2400000 kHz gives 2400
  // MHz.
  if (exported >> khz && khz > 0) return {khz / 1000.0, "the kernel's tsc_freq_khz"};
  // "cpu MHz" is the running clock where the kernel can see it (APERF/MPERF,
  // a cpufreq driver) and its calibration of the processor (cpu_khz, the
  // counter's rate where that is fixed) only where it cannot: Linux,
  // arch/x86/kernel/cpu/proc.c, show_cpuinfo.
  const FirstProcessorLines cpuinfo = [] {
    std::ifstream file("/proc/cpuinfo");
    return ReadFirstProcessorLines(file);
  }();
  const bool sees_running_clock = HasWord(cpuinfo.flags, "aperfmperf") ||
                                  std::ifstream("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq").good();
  if (sees_running_clock) {
    return {std::nullopt, "none: no tsc_freq_khz, and /proc/cpuinfo gives the running clock here"};
  }
  // strtod skips the blank kept after the colon, and an absent line, being empty text, gives 0 and
  // so reaches the last return.
  const double mhz = std::strtod(cpuinfo.cpu_mhz.c_str(), nullptr);
  if (mhz > 0) return {mhz, "/proc/cpuinfo, the kernel's calibration"};
  return {std::nullopt, "none: no tsc_freq_khz, and /proc/cpuinfo states no cpu MHz"};
}

}  // namespace platform::linux_clocks
