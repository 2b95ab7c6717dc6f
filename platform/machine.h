#pragma once
// The machine as the library and the windows see it. Everything that touches
// the processor, the scheduler or the clocks goes through this interface, so a
// recorded processor can stand in for the real one (see simulated/) and a
// Win32 back end can sit beside the Linux one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/processor_set.h"

namespace platform {

struct CpuidRegisters {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
  friend bool operator==(const CpuidRegisters&, const CpuidRegisters&) = default;
};

// Process priority classes and thread priorities, valued as on Windows so that
// every back end speaks the same numbers.
enum class PriorityClass : std::int32_t {
  Idle = 0x40,
  Normal = 0x20,
  High = 0x80,
  Realtime = 0x100,
};
enum class ThreadPriority : std::int32_t {
  Idle = -15,
  Normal = 0,
  Highest = 2,
  TimeCritical = 15,
};

using Uuid = std::array<std::uint8_t, 16>;

// A count of the core cycles the thread that opened it runs, in user space.
class CycleCounter {
 public:
  virtual ~CycleCounter() = default;
  // Cycles counted since the counter was opened.
  virtual std::uint64_t Cycles() = 0;
};

// A cycles counter for the calling thread, or why the machine has none
// ("no PMU", "not permitted (perf_event_paranoid 3)", ...).
struct CycleCounterOpening {
  std::unique_ptr<CycleCounter> counter;
  std::string source;       // what counts: "perf_event_open cycles", ...
  std::string unavailable;  // empty when `counter` is there
};

// A processor's APERF and MPERF: cycles at the clock it runs at and at a
// fixed reference rate, both counted only while it is not halted.
struct ActivityCounts {
  std::uint64_t aperf = 0;
  std::uint64_t mperf = 0;
};
struct ActivityReading {
  std::optional<ActivityCounts> counts;
  std::string unavailable;  // why there are none: "not permitted", "no msr device", ...
};

// A rate the operating system states, and where it read it (or why it has none).
struct StatedRate {
  std::optional<double> mhz;
  std::string source;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // CPUID with EAX = leaf (ECX = 0), run `count` times in a row on the
  // processor the calling thread runs on; the registers of the last run.
  virtual CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) = 0;
  // CPUID with EAX = leaf and ECX = subleaf, run once on the processor the
  // calling thread runs on: the leaves whose answers depend on ECX (caches,
  // topology, extended features, ...).
  virtual CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) = 0;

  // Processors the system reports.
  virtual std::uint32_t ProcessorCount() = 0;
  // Whether the system lets the caller set its affinity (on Windows, whether
  // KERNEL32.DLL offers SetProcessAffinityMask). The library asks at start-up;
  // without it, it never pins.
  virtual bool CanSetAffinity() = 0;
  // The whole set of processors the caller may run on (on Linux the calling
  // thread, on Windows the process), however many there are; empty when the
  // system does not tell. Every pin saves it first and restores it after.
  virtual ProcessorSet SaveAffinity() = 0;
  // Sets the caller's affinity to `saved` exactly; a set the system refuses
  // (an empty one) leaves the affinity as it is.
  virtual void RestoreAffinity(const ProcessorSet& saved) = 0;
  // The pins: the caller's affinity as processors 0 to 31, one bit each.
  std::uint32_t AffinityMask() { return SaveAffinity().Mask32(); }
  virtual void SetAffinityMask(std::uint32_t mask) = 0;
  // Gives up the rest of the time slice, so a new affinity takes hold.
  virtual void YieldTimeSlice() = 0;

  // Whether code the caller runs executes on the processors this machine
  // describes, so that timing it measures them. A real machine does; a
  // recorded one, whose processors exist only as CPUID answers, does not.
  virtual bool CanTimeCode() = 0;

  virtual std::uint64_t TimeStampCounter() = 0;
  virtual std::int64_t PerformanceCounter() = 0;
  virtual std::int64_t PerformanceFrequency() = 0;
  virtual std::uint32_t TickCountMs() = 0;
  virtual void SleepMs(std::uint32_t milliseconds) = 0;

  virtual PriorityClass ProcessPriorityClass() = 0;
  virtual void SetProcessPriorityClass(PriorityClass priority) = 0;
  virtual ThreadPriority CurrentThreadPriority() = 0;
  virtual void SetCurrentThreadPriority(ThreadPriority priority) = 0;
  // Runs `body` in a new thread at time-critical priority and waits for it.
  virtual void RunAtTimeCriticalPriority(const std::function<void()>& body) = 0;
  // Runs body(i) in one new thread for each processors[i], every thread
  // pinned to its processor at time-critical priority, all released at once
  // when every one of them is in place; waits for them all. The pins are the
  // threads' own: the caller's affinity is not touched.
  virtual void RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                                 const std::function<void(std::size_t)>& body) = 0;

  // The core cycles of the calling thread, where the machine counts them
  // (Linux: perf_event_open; Windows: QueryThreadCycleTime).
  virtual CycleCounterOpening OpenThreadCycleCounter() = 0;
  // APERF and MPERF of `processor`, read from a thread pinned to it (Linux:
  // /dev/cpu/N/msr), or why they cannot be read.
  virtual ActivityReading ReadActivityCounters(std::uint32_t processor) = 0;
  // The time-stamp counter's rate as the operating system states it (Linux:
  // the kernel's tsc_khz where exported, else /proc/cpuinfo; Windows: the
  // processor's ~MHz entry).
  virtual StatedRate OperatingSystemTscRate() = 0;

  // A new time-based UUID, whose node bytes (10 to 15) carry a network
  // adapter's address; nothing when the system cannot make one.
  virtual std::optional<Uuid> CreateTimeBasedUuid() = 0;
};

// The machine chosen at the program's start (or in a test's set-up). Until
// one is chosen, the real machine of this build's platform answers.
Machine& CurrentMachine();
// Chooses the machine; the caller keeps it alive while it is chosen.
void UseMachine(Machine& machine);
// The real machine of this build's platform.
Machine& RealMachine();

}  // namespace platform
