#include "platform/simulated/snapshot_machine.h"

#include <atomic>
#include <map>

#include "platform/simulated/cpuid_reading.h"

namespace platform {
namespace {

std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

std::vector<LeafIndex> IndexOf(const CpuidDump& dump) {
  std::vector<LeafIndex> index;
  index.reserve(dump.processors.size());
  for (const RecordedProcessor& processor : dump.processors) index.emplace_back(processor);
  return index;
}

}  // namespace

thread_local std::uint64_t SnapshotMachine::last_serial_ = 0;
thread_local SnapshotMachine::ThreadAffinity* SnapshotMachine::last_ = nullptr;

SnapshotMachine::SnapshotMachine(Machine& real)
    : real_(real),
      snapshot_(ReadEveryProcessor(real)),
      answers_(IndexOf(snapshot_)),
      serial_(NextSerial()) {}

SnapshotMachine::ThreadAffinity& SnapshotMachine::OfCallingThread() {
  return last_serial_ == serial_ ? *last_ : AddCallingThread();
}

SnapshotMachine::ThreadAffinity& SnapshotMachine::AddCallingThread() {
  // Each thread keeps its own, so no lock is taken; an entry goes with its
  // thread, and a node of the map stays where it is.
  thread_local std::map<std::uint64_t, ThreadAffinity> affinities;
  const auto [found, added] = affinities.try_emplace(serial_);
  if (added) {
    Set(found->second, real_.SaveAffinity());
    found->second.handed_on = found->second.set;
  }
  last_serial_ = serial_;
  last_ = &found->second;
  return *last_;
}

std::size_t SnapshotMachine::LowestOfSnapshot(const ProcessorSet& set) const {
  // The snapshot's processors are 0 to its count - 1.
  const std::size_t lowest = set.Lowest().value_or(answers_.size());
  return lowest < answers_.size() ? lowest : answers_.size();
}

void SnapshotMachine::Set(ThreadAffinity& affinity, const ProcessorSet& set) const {
  affinity.set = set;
  const std::size_t lowest = LowestOfSnapshot(set);
  affinity.processor = lowest < answers_.size() ? lowest : 0;
}

Machine& SnapshotMachine::Real() {
  ThreadAffinity& affinity = OfCallingThread();
  if (affinity.set != affinity.handed_on) {
    real_.RestoreAffinity(affinity.set);
    affinity.handed_on = affinity.set;
  }
  if (affinity.yield_owed) {
    real_.YieldTimeSlice();
    affinity.yield_owed = false;
  }
  return real_;
}

CpuidRegisters SnapshotMachine::Cpuid(std::uint32_t leaf, std::int32_t count) {
  if (count < 1) return {};
  return answers_[OfCallingThread().processor].Answer(leaf, 0);
}

CpuidRegisters SnapshotMachine::CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) {
  return answers_[OfCallingThread().processor].Answer(leaf, subleaf);
}

std::uint32_t SnapshotMachine::ProcessorCount() { return static_cast<std::uint32_t>(snapshot_.processors.size()); }

ProcessorSet SnapshotMachine::SaveAffinity() { return OfCallingThread().set; }

void SnapshotMachine::RestoreAffinity(const ProcessorSet& saved) { Pin(saved); }

void SnapshotMachine::SetAffinityMask(std::uint32_t mask) { Pin(ProcessorSet::FromMask(mask)); }

void SnapshotMachine::Pin(const ProcessorSet& set) {
  const std::size_t lowest = LowestOfSnapshot(set);
  if (lowest == answers_.size()) return;
  ThreadAffinity& affinity = OfCallingThread();
  affinity.set = set;
  affinity.processor = lowest;
  affinity.yield_owed = false;
}

void SnapshotMachine::YieldTimeSlice() {
  ThreadAffinity& affinity = OfCallingThread();
  if (affinity.set != affinity.handed_on) {
    affinity.yield_owed = true;
    return;
  }
  Real().YieldTimeSlice();
}

void SnapshotMachine::RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                                        const std::function<void(std::size_t)>& body) {
  real_.RunPinnedTogether(processors, [&](std::size_t i) {
    // The real machine has pinned this thread already, its own way (on
    // Windows a thread's pin is not the process's mask): the pin is kept as
    // handed on, never handed on again.
    ProcessorSet only;
    only.Add(processors[i]);
    ThreadAffinity& affinity = OfCallingThread();
    Set(affinity, only);
    affinity.handed_on = only;
    affinity.yield_owed = false;
    body(i);
  });
}

}  // namespace platform
