// The real machine on Linux. Affinity on Linux belongs to a thread, so the
// calling thread is what gets pinned: the thread that runs CPUID is the one
// that must sit on the chosen processor, and no other thread is disturbed.

#include <cpuid.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <uuid/uuid.h>
#include <x86intrin.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

#include "platform/linux/linux_clock_readers.h"
#include "platform/machine.h"
#include "platform/pinned_threads.h"

namespace platform {
namespace {

std::int64_t NanosecondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The nice value that stands for each priority class.
int NiceOf(PriorityClass priority) {
  switch (priority) {
    case PriorityClass::Idle: return 19;
    case PriorityClass::High: return -10;
    case PriorityClass::Realtime: return -20;
    case PriorityClass::Normal: break;
  }
  return 0;
}

// Runs the calling thread first-in-first-out at the highest priority, where
// the system allows it; a refusal leaves it as it was.
void RaiseCallingThreadToTimeCritical() {
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

struct ProcessPriorityRead {
  PriorityClass priority;
  int nice;
};
struct ThreadPriorityRead {
  ThreadPriority priority;
  int policy;
  sched_param param;
};
thread_local std::optional<ProcessPriorityRead> last_process_read;
thread_local std::optional<ThreadPriorityRead> last_thread_read;

// A kernel CPU set of any size (CPU_ALLOC), freed with it.
class KernelCpuSet {
 public:
  explicit KernelCpuSet(std::size_t processors)
      : processors_(std::max<std::size_t>(processors, 1)),
        set_(CPU_ALLOC(processors_), &Free),
        bytes_(CPU_ALLOC_SIZE(processors_)) {
    if (set_) CPU_ZERO_S(bytes_, set_.get());
  }
  bool Valid() const { return set_ != nullptr; }
  std::size_t Processors() const { return processors_; }
  std::size_t Bytes() const { return bytes_; }
  cpu_set_t* Get() { return set_.get(); }

 private:
  static void Free(cpu_set_t* set) { CPU_FREE(set); }
  std::size_t processors_;
  std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set_;
  std::size_t bytes_;
};

// The calling thread's whole affinity. The kernel refuses a set smaller than
// its own (EINVAL): the set doubles until it holds every processor.
ProcessorSet ReadThreadAffinity() {
  constexpr std::size_t kMostProcessors = std::size_t{1} << 20;
  for (std::size_t size = CPU_SETSIZE; size <= kMostProcessors; size *= 2) {
    KernelCpuSet kernel(size);
    if (!kernel.Valid()) return {};
    if (sched_getaffinity(0, kernel.Bytes(), kernel.Get()) == 0) {
      ProcessorSet read;
      for (std::size_t cpu = 0; cpu < kernel.Processors(); ++cpu) {
        if (CPU_ISSET_S(cpu, kernel.Bytes(), kernel.Get())) read.Add(cpu);
      }
      return read;
    }
    if (errno != EINVAL) return {};
  }
  return {};
}

// A set the kernel refuses (an empty one, or one of no online processor)
// leaves the affinity as it was.
void WriteThreadAffinity(const ProcessorSet& set) {
  if (set.Empty()) return;
  KernelCpuSet kernel(set.End());
  if (!kernel.Valid()) return;
  for (std::size_t cpu = 0; cpu < set.End(); ++cpu) {
    if (set.Contains(cpu)) CPU_SET_S(cpu, kernel.Bytes(), kernel.Get());
  }
  sched_setaffinity(0, kernel.Bytes(), kernel.Get());
}

class LinuxMachine final : public Machine {
 public:
  CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) override {
    CpuidRegisters r;
    for (std::int32_t i = 0; i < count; ++i) {
      __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    }
    return r;
  }

  CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) override {
    CpuidRegisters r;
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
  }

  std::uint32_t ProcessorCount() override {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::uint32_t>(online) : 1;
  }

  // sched_setaffinity is always there.
  bool CanSetAffinity() override { return true; }

  ProcessorSet SaveAffinity() override { return ReadThreadAffinity(); }
  void RestoreAffinity(const ProcessorSet& saved) override { WriteThreadAffinity(saved); }
  void SetAffinityMask(std::uint32_t mask) override { RestoreAffinity(ProcessorSet::FromMask(mask)); }
  void YieldTimeSlice() override { sched_yield(); }

  bool CanTimeCode() override { return true; }
  std::uint64_t TimeStampCounter() override { return __rdtsc(); }
  std::int64_t PerformanceCounter() override { return NanosecondsOf(CLOCK_MONOTONIC_RAW); }
  std::int64_t PerformanceFrequency() override { return 1'000'000'000; }
  std::uint32_t TickCountMs() override {
    return static_cast<std::uint32_t>(NanosecondsOf(CLOCK_MONOTONIC) / 1'000'000);
  }
  void SleepMs(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  // Linux has no priority classes: a class stands for a nice value, and a
  // thread priority for a scheduling policy. Several nice values read as one
  // class, so each thread remembers what it last read; setting that same
  // class or priority back restores exactly what was read (a nice of 5 comes
  // back as 5, not as Normal's 0).
  PriorityClass ProcessPriorityClass() override {
    const int nice = getpriority(PRIO_PROCESS, 0);
    PriorityClass read = PriorityClass::Normal;
    if (nice >= 10) read = PriorityClass::Idle;
    else if (nice <= -20) read = PriorityClass::Realtime;
    else if (nice < 0) read = PriorityClass::High;
    last_process_read = {read, nice};
    return read;
  }
  void SetProcessPriorityClass(PriorityClass priority) override {
    const bool restoring = last_process_read && last_process_read->priority == priority;
    setpriority(PRIO_PROCESS, 0, restoring ? last_process_read->nice : NiceOf(priority));
  }

  ThreadPriority CurrentThreadPriority() override {
    int policy = SCHED_OTHER;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    const ThreadPriority read = policy == SCHED_FIFO ? ThreadPriority::TimeCritical : ThreadPriority::Normal;
    last_thread_read = {read, policy, param};
    return read;
  }
  void SetCurrentThreadPriority(ThreadPriority priority) override {
    if (last_thread_read && last_thread_read->priority == priority) {
      pthread_setschedparam(pthread_self(), last_thread_read->policy, &last_thread_read->param);
      return;
    }
    if (priority == ThreadPriority::TimeCritical) {
      RaiseCallingThreadToTimeCritical();
      return;
    }
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
  }

  void RunAtTimeCriticalPriority(const std::function<void()>& body) override {
    std::thread worker([&body] {
      RaiseCallingThreadToTimeCritical();
      body();
    });
    worker.join();
  }

  void RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                         const std::function<void(std::size_t)>& body) override {
    const auto place = [](std::uint32_t processor) {
      ProcessorSet only;
      only.Add(processor);
      WriteThreadAffinity(only);
      RaiseCallingThreadToTimeCritical();
    };
    RunTogether(processors, place, body);
  }

  CycleCounterOpening OpenThreadCycleCounter() override { return linux_clocks::OpenPerfCycleCounter(); }
  ActivityReading ReadActivityCounters(std::uint32_t processor) override {
    return linux_clocks::ReadMsrActivity(processor);
  }
  StatedRate OperatingSystemTscRate() override { return linux_clocks::KernelTscRate(); }

  std::optional<Uuid> CreateTimeBasedUuid() override {
    uuid_t raw;
    uuid_generate_time(raw);
    Uuid uuid;
    std::copy(std::begin(raw), std::end(raw), uuid.begin());
    return uuid;
  }
};

}  // namespace

Machine& RealMachine() {
  static LinuxMachine machine;
  return machine;
}

}  // namespace platform
