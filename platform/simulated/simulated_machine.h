#pragma once
// A machine made of recorded processors and virtual clocks. Each thread has
// a set of processors it may run on, as large as the machine (every processor
// until it is changed); CPUID answers with the recorded leaves of the lowest
// processor of the calling thread's set. Sleeping advances virtual time, and
// the time-stamp counter runs at a rate the test chooses. Its cores run
// virtual additions at clocks the test chooses, counted by virtual cycles
// counters that a test may also take away. Every affinity change and every
// priority change is logged.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/simulated/cpuid_dump.h"
#include "platform/machine.h"

namespace platform {

class SimulatedMachine final : public Machine {
 public:
  // The clock in MHz at which `processor` runs additions at virtual time
  // `now_ns`; `together` while RunPinnedTogether runs more than one processor.
  using CoreClock = std::function<double(std::size_t processor, std::uint64_t now_ns, bool together)>;

  explicit SimulatedMachine(CpuidDump dump, double tsc_mhz = 1000.0);

  // --- Settings a test may change --------------------------------------
  void SetTimeStampRateMhz(double mhz);
  // From virtual time `at_ns` on, the counter reads `cycles` more (fewer when
  // negative): a counter that jumps, as when a virtual machine moves to
  // another host between two readings.
  void JumpTimeStampCounterAt(std::uint64_t at_ns, std::int64_t cycles);
  void SetPerformanceFrequency(std::int64_t ticks_per_second);
  // A stopped performance counter reads the same value at every call.
  void StopPerformanceCounter(bool stopped);
  // Whether the system offers the affinity entry point (default: yes).
  void SetCanSetAffinity(bool can);
  // The UUID that CreateTimeBasedUuid hands out; nothing makes it fail.
  // Starts as a fixed time-based UUID with node bytes 00:1B:21:3C:4D:5E.
  void SetNextUuid(std::optional<Uuid> uuid);
  // Replaces the recorded leaves of one processor (to build edge cases).
  void SetLeaf(std::size_t processor, std::uint32_t leaf, CpuidRegisters registers);
  void SetSubleaf(std::size_t processor, std::uint32_t leaf, std::uint32_t subleaf, CpuidRegisters registers);

  // Every core runs at 2000 MHz until this is called.
  void SetCoreClock(CoreClock clock);
  // Why the cycles counter, or APERF/MPERF, cannot be had ("no PMU", "not
  // permitted", ...); empty to offer it again (both are offered at first).
  void SetCycleCounterUnavailable(std::string reason);
  void SetActivityCountersUnavailable(std::string reason);
  // Answers "none: a replayed machine has no operating system" at first.
  void SetOperatingSystemTscRate(StatedRate rate);

  // Runs `additions` dependent additions on the calling thread's processor:
  // virtual time moves on by their cycles at its clock, and its counters
  // (the thread's cycles, the processor's APERF and MPERF) count them.
  void RunAdditions(std::uint64_t additions);

  // --- What happened ----------------------------------------------------
  std::uint64_t CpuidExecutions() const;
  std::uint64_t AffinityChanges() const;
  // Every mask set, in order, by any thread; a restored set by its
  // processors 0 to 31.
  std::vector<std::uint32_t> AffinityLog() const;
  // Priority and affinity changes, sleeps and counter reads, in order, as
  // "process-priority 256", "thread-priority 15", "affinity 6", "sleep 500",
  // "tsc", "together 0 1 2".
  std::vector<std::string> CallLog() const;
  void ClearLogs();
  // Virtual time since the machine was made, in nanoseconds.
  std::uint64_t NowNs() const;
  void AdvanceMs(std::uint32_t milliseconds);
  // The processor the calling thread runs on now: the lowest of its set.
  std::size_t CurrentProcessor();

  // --- Machine ----------------------------------------------------------
  CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) override;
  CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) override;
  std::uint32_t ProcessorCount() override;
  bool CanSetAffinity() override;
  ProcessorSet SaveAffinity() override;
  // Both log the change; a set that names no processor of the machine is
  // refused, as a real system refuses it.
  void RestoreAffinity(const ProcessorSet& saved) override;
  void SetAffinityMask(std::uint32_t mask) override;
  void YieldTimeSlice() override;
  // Recorded processors run nothing: only their clocks are virtual.
  bool CanTimeCode() override { return false; }
  std::uint64_t TimeStampCounter() override;
  std::int64_t PerformanceCounter() override;
  std::int64_t PerformanceFrequency() override;
  std::uint32_t TickCountMs() override;
  void SleepMs(std::uint32_t milliseconds) override;
  PriorityClass ProcessPriorityClass() override;
  void SetProcessPriorityClass(PriorityClass priority) override;
  ThreadPriority CurrentThreadPriority() override;
  void SetCurrentThreadPriority(ThreadPriority priority) override;
  void RunAtTimeCriticalPriority(const std::function<void()>& body) override;
  // The bodies run one after another, each in a thread of its own pinned to
  // its processor, and each from the same virtual moment: virtual time has
  // them run at once. Afterwards it stands where the last of them ended.
  void RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                         const std::function<void(std::size_t)>& body) override;
  CycleCounterOpening OpenThreadCycleCounter() override;
  ActivityReading ReadActivityCounters(std::uint32_t processor) override;
  StatedRate OperatingSystemTscRate() override;
  std::optional<Uuid> CreateTimeBasedUuid() override;

 private:
  const ProcessorSet& SetOfCallingThread() const;  // needs mutex_ held
  std::size_t ProcessorOfCallingThread() const;    // needs mutex_ held
  void ChangeAffinity(const ProcessorSet& set);    // needs mutex_ held
  std::uint64_t CyclesAt(std::uint64_t ns) const;  // needs mutex_ held
  void Log(std::string entry);                     // needs mutex_ held
  std::uint64_t ThreadCycles();

  mutable std::mutex mutex_;
  CpuidDump dump_;
  double tsc_mhz_;
  // The time-stamp counter at the last change of its rate.
  std::uint64_t tsc_start_ns_ = 0;
  std::uint64_t tsc_start_cycles_ = 0;
  // A jump still ahead of the counter: when, and by how many cycles.
  std::optional<std::pair<std::uint64_t, std::int64_t>> tsc_jump_;
  std::int64_t performance_frequency_ = 10'000'000;
  bool performance_counter_stopped_ = false;
  bool can_set_affinity_ = true;
  // A time-based UUID whose node bytes are 00:1B:21:3C:4D:5E.
  std::optional<Uuid> next_uuid_ = Uuid{0x6B, 0x29, 0xFC, 0x40, 0xCA, 0x47, 0x11, 0xEE,
                                        0x9F, 0x2A, 0x00, 0x1B, 0x21, 0x3C, 0x4D, 0x5E};
  std::uint64_t now_ns_ = 0;
  std::uint64_t cpuid_executions_ = 0;
  ProcessorSet all_processors_;
  std::map<std::thread::id, ProcessorSet> thread_sets_;
  std::map<std::thread::id, ThreadPriority> thread_priorities_;
  PriorityClass process_priority_ = PriorityClass::Normal;
  std::vector<std::uint32_t> affinity_log_;
  std::vector<std::string> call_log_;
  CoreClock core_clock_ = [](std::size_t, std::uint64_t, bool) { return 2000.0; };
  bool together_ = false;
  std::string cycle_counter_unavailable_;
  std::string activity_counters_unavailable_;
  StatedRate os_tsc_rate_{std::nullopt, "none: a replayed machine has no operating system"};
  std::map<std::thread::id, std::uint64_t> thread_cycles_;
  std::map<std::size_t, ActivityCounts> activity_;
};

}  // namespace platform
