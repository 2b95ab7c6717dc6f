#pragma once
// A machine whose CPUID answers come from a snapshot of another machine's
// processors, read whole once, and whose everything else is that machine's.
// The report runs the library against it: the library still asks its CPUID
// questions on every call, each pinned to its processor, and they cost a
// look-up instead of a pin, a yield and a trap each.
//
// Pins. A pin exists so that CPUID runs on the chosen processor; here CPUID
// runs nowhere, so a pin only matters to what runs on the real processor
// (clocks, sleeping, priorities, the time-critical worker). Each thread's
// affinity is therefore kept here as the caller set it, and is handed to the
// real machine, with the yield the caller asked after it, on that thread's
// next call that reaches the real machine. What reaches it then is exactly
// what the caller asked last: a measurement runs on the processor the library
// pinned, and the hundreds of pins around CPUID questions cost no system call.
//
// Every call that is not CPUID or affinity goes through Real(), which first
// puts the calling thread where its pin says; a new Machine call joins that
// list in the same one-line form.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "platform/simulated/cpuid_dump.h"
#include "platform/simulated/leaf_index.h"

namespace platform {

class SnapshotMachine final : public Machine {
 public:
  // Reads every processor of `real` once (ReadEveryProcessor); `real` must
  // outlive this machine.
  explicit SnapshotMachine(Machine& real);
  SnapshotMachine(const SnapshotMachine&) = delete;
  SnapshotMachine& operator=(const SnapshotMachine&) = delete;

  const CpuidDump& Snapshot() const { return snapshot_; }

  // --- Answered from the snapshot ---------------------------------------
  // The processor of the calling thread is the lowest of its affinity: the
  // one it is pinned to, or one it may run on when it holds several.
  CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) override;
  CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) override;
  // The processors the snapshot holds, so that every index the library pins
  // has its registers.
  std::uint32_t ProcessorCount() override;

  // --- The calling thread's affinity, handed on when it matters -----------
  ProcessorSet SaveAffinity() override;
  // A set that names no processor of the snapshot is refused, as the real
  // system refuses it.
  void RestoreAffinity(const ProcessorSet& saved) override;
  void SetAffinityMask(std::uint32_t mask) override;
  // Owed to a set not yet handed on, made with it; otherwise made now.
  void YieldTimeSlice() override;

  // --- The real machine's, the calling thread where its pin says ----------
  bool CanSetAffinity() override { return Real().CanSetAffinity(); }
  bool CanTimeCode() override { return Real().CanTimeCode(); }
  std::uint64_t TimeStampCounter() override { return Real().TimeStampCounter(); }
  std::int64_t PerformanceCounter() override { return Real().PerformanceCounter(); }
  std::int64_t PerformanceFrequency() override { return Real().PerformanceFrequency(); }
  std::uint32_t TickCountMs() override { return Real().TickCountMs(); }
  void SleepMs(std::uint32_t milliseconds) override { Real().SleepMs(milliseconds); }
  PriorityClass ProcessPriorityClass() override { return Real().ProcessPriorityClass(); }
  void SetProcessPriorityClass(PriorityClass priority) override { Real().SetProcessPriorityClass(priority); }
  ThreadPriority CurrentThreadPriority() override { return Real().CurrentThreadPriority(); }
  void SetCurrentThreadPriority(ThreadPriority priority) override { Real().SetCurrentThreadPriority(priority); }
  // The worker starts where the caller is pinned and keeps its own affinity.
  void RunAtTimeCriticalPriority(const std::function<void()>& body) override {
    Real().RunAtTimeCriticalPriority(body);
  }
  // Each thread is pinned by the real machine, and its pin is kept here as
  // well, so that its CPUID questions are answered with its own processor's
  // registers.
  void RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                         const std::function<void(std::size_t)>& body) override;
  CycleCounterOpening OpenThreadCycleCounter() override { return Real().OpenThreadCycleCounter(); }
  ActivityReading ReadActivityCounters(std::uint32_t processor) override {
    return Real().ReadActivityCounters(processor);
  }
  StatedRate OperatingSystemTscRate() override { return Real().OperatingSystemTscRate(); }
  std::optional<Uuid> CreateTimeBasedUuid() override { return Real().CreateTimeBasedUuid(); }

 private:
  // One thread's affinity on this machine: as last set, the processor whose
  // registers answer it, and the set last handed to the real machine.
  struct ThreadAffinity {
    ProcessorSet set;
    std::size_t processor = 0;
    ProcessorSet handed_on;
    bool yield_owed = false;
  };
  ThreadAffinity& OfCallingThread();
  // The calling thread's first question to this machine.
  ThreadAffinity& AddCallingThread();
  // The lowest processor of `set` when the snapshot holds it; the
  // snapshot's processor count, no processor of it, otherwise.
  std::size_t LowestOfSnapshot(const ProcessorSet& set) const;
  void Set(ThreadAffinity& affinity, const ProcessorSet& set) const;
  // The calling thread's affinity set to `set`, refused as RestoreAffinity
  // says.
  void Pin(const ProcessorSet& set);
  // The real machine, with the calling thread's affinity handed on.
  Machine& Real();

  Machine& real_;
  CpuidDump snapshot_;
  std::vector<LeafIndex> answers_;  // one for each of the snapshot's processors
  // Tells this machine's threads' affinities from those of any machine
  // before it at the same address.
  std::uint64_t serial_;
  // The machine the calling thread asked last and its entry there, asked
  // again several times around every pin.
  static thread_local std::uint64_t last_serial_;
  static thread_local ThreadAffinity* last_;
};

}  // namespace platform
