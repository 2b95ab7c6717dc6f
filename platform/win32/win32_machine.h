#pragma once
// The real machine on Windows, open to tests: the system entry points it
// looks up by name come through a lookup that a test may replace, so a system
// without one of them can be played on any Windows.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine.h"

namespace platform {

class Win32Machine : public Machine {
 public:
  // A system routine found by name; cast to its own type before the call.
  using SystemEntry = void (*)();
  // Finds `entry` in the system library `library`, or answers nothing.
  using EntryLookup = std::function<SystemEntry(const std::string& library, const std::string& entry)>;

  // Loads the library by name (LoadLibraryA, never released) and asks it for
  // the entry (GetProcAddress).
  static SystemEntry LoadSystemEntry(const std::string& library, const std::string& entry);

  // Looks up the affinity setter at once, by the text table's two names.
  explicit Win32Machine(EntryLookup lookup = &LoadSystemEntry);

  CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) override;
  CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) override;
  std::uint32_t ProcessorCount() override;
  // Whether the affinity setter was found at construction.
  bool CanSetAffinity() override;
  ProcessorSet SaveAffinity() override;
  // Both through the affinity setter looked up at construction; without one,
  // nothing is pinned or restored.
  void RestoreAffinity(const ProcessorSet& saved) override;
  void SetAffinityMask(std::uint32_t mask) override;
  void YieldTimeSlice() override;
  bool CanTimeCode() override { return true; }

  std::uint64_t TimeStampCounter() override;
  std::int64_t PerformanceCounter() override;
  std::int64_t PerformanceFrequency() override;
  std::uint32_t TickCountMs() override;
  void SleepMs(std::uint32_t milliseconds) override;

  // Priority classes and thread priorities are Windows' own numbers, so any
  // value read, named in the enumerations or not, is set back exactly.
  PriorityClass ProcessPriorityClass() override;
  void SetProcessPriorityClass(PriorityClass priority) override;
  ThreadPriority CurrentThreadPriority() override;
  void SetCurrentThreadPriority(ThreadPriority priority) override;
  void RunAtTimeCriticalPriority(const std::function<void()>& body) override;
  // Each thread pinned with SetThreadAffinityMask, its own pin only.
  void RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                         const std::function<void(std::size_t)>& body) override;
  // QueryThreadCycleTime, looked up by name in KERNEL32.DLL.
  CycleCounterOpening OpenThreadCycleCounter() override;
  // A user program cannot read model-specific registers on Windows.
  ActivityReading ReadActivityCounters(std::uint32_t processor) override;
  StatedRate OperatingSystemTscRate() override;

  // UuidCreateSequential of "RPCRT4.DLL" from Windows 5 on, UuidCreate before
  // it; nothing when the library, the entry or the call fails. The bytes are
  // in the UUID's text order, so bytes 10 to 15 are the node.
  std::optional<Uuid> CreateTimeBasedUuid() override;

 private:
  // Processors 0 to 63 of the process mask; those beyond a pointer's width cannot be in it.
  void SetProcessMask(std::uint64_t mask);

  EntryLookup lookup_;
  SystemEntry affinity_setter_ = nullptr;
};

}  // namespace platform
