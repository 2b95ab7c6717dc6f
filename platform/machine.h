#pragma once
// The machine as the library and the windows see it. Everything that touches
// the processor, the scheduler or the clocks goes through this interface, so a
// recorded processor can stand in for the real one (see simulated/) and a
// Win32 back end can sit beside the Linux one.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
