/*
 * Answers CPUID from a recorded dump and derives the time-stamp counter, the performance counter
 * and the tick count from one virtual clock, now_ns_. Reading a counter does not move that clock;
 * sleeping and advancing do, so a run repeats exactly. Affinity and priority are kept per thread
 * id, and the lowest processor in a thread's set decides whose recorded registers it sees. State
 * is guarded by mutex_: the entry points lock it, while SetOfCallingThread,
 * ProcessorOfCallingThread, Log, ChangeAffinity and CyclesAt take no lock and must be called with
 * it held.
 */
#include "platform/simulated/simulated_machine.h"


#include <cmath>

namespace platform {

SimulatedMachine::SimulatedMachine(CpuidDump dump, double tsc_mhz)
    : dump_(std::move(dump)), tsc_mhz_(tsc_mhz) {
  // There is at least one processor from here on, so the default processor 0 can be looked up;
  // with nothing recorded, it answers zeros.
  if (dump_.processors.empty()) dump_.processors.emplace_back();
  all_processors_ = ProcessorSet::FirstProcessors(dump_.processors.size());
}

void SimulatedMachine::SetTimeStampRateMhz(double mhz) {
  std::lock_guard lock(mutex_);
  // The counter keeps the cycles it has counted so far; only its pace changes.
  tsc_start_cycles_ = CyclesAt(now_ns_);
  tsc_start_ns_ = now_ns_;
  tsc_mhz_ = mhz;
  // A jump still ahead is kept and takes effect at its time; one already reached would be added
  // twice.
  if (tsc_jump_ && tsc_jump_->first <= now_ns_) tsc_jump_.reset();  // counted in the new start
}

// One jump is held at a time, so a new one replaces the last. Negative cycles set the counter
// back.
void SimulatedMachine::JumpTimeStampCounterAt(std::uint64_t at_ns, std::int64_t cycles) {
  std::lock_guard lock(mutex_);
  tsc_jump_ = std::pair{at_ns, cycles};
}

// The counter is worked out from the whole of now_ns_, so a new frequency rescales the time
// already passed too, unlike a new time-stamp rate.
void SimulatedMachine::SetPerformanceFrequency(std::int64_t ticks_per_second) {
  std::lock_guard lock(mutex_);
  performance_frequency_ = ticks_per_second;
}

void SimulatedMachine::StopPerformanceCounter(bool stopped) {
  std::lock_guard lock(mutex_);
  performance_counter_stopped_ = stopped;
}

void SimulatedMachine::SetCanSetAffinity(bool can) {
  std::lock_guard lock(mutex_);
  can_set_affinity_ = can;
}

void SimulatedMachine::SetNextUuid(std::optional<Uuid> uuid) {
  std::lock_guard lock(mutex_);
  next_uuid_ = uuid;
}

// A processor number beyond the dump throws std::out_of_range.
void SimulatedMachine::SetLeaf(std::size_t processor, std::uint32_t leaf, CpuidRegisters registers) {
  std::lock_guard lock(mutex_);
  dump_.processors.at(processor).leaves[leaf] = registers;
}

void SimulatedMachine::SetSubleaf(std::size_t processor, std::uint32_t leaf, std::uint32_t subleaf,
                                  CpuidRegisters registers) {
  // Sub-leaf 0 is stored in the leaves map, not among the sub-leaves. SetLeaf locks mutex_ itself,
  // so this must come before the lock below.
  if (subleaf == 0) return SetLeaf(processor, leaf, registers);
  std::lock_guard lock(mutex_);
  dump_.processors.at(processor).subleaves[{leaf, subleaf}] = registers;
}

std::uint64_t SimulatedMachine::CpuidExecutions() const {
  std::lock_guard lock(mutex_);
  return cpuid_executions_;
}

// Counts requests, including those that left the thread's set as it was.
std::uint64_t SimulatedMachine::AffinityChanges() const {
  std::lock_guard lock(mutex_);
  return affinity_log_.size();
}

std::vector<std::uint32_t> SimulatedMachine::AffinityLog() const {
  std::lock_guard lock(mutex_);
  return affinity_log_;
}

std::vector<std::string> SimulatedMachine::CallLog() const {
  std::lock_guard lock(mutex_);
  return call_log_;
}

void SimulatedMachine::ClearLogs() {
  std::lock_guard lock(mutex_);
  cpuid_executions_ = 0;
  affinity_log_.clear();
  call_log_.clear();
}

std::uint64_t SimulatedMachine::NowNs() const {
  std::lock_guard lock(mutex_);
  return now_ns_;
}

// Moves the clock as SleepMs does but leaves no entry in the call log.
void SimulatedMachine::AdvanceMs(std::uint32_t milliseconds) {
  std::lock_guard lock(mutex_);
  now_ns_ += std::uint64_t{milliseconds} * 1'000'000;
}

std::size_t SimulatedMachine::CurrentProcessor() {
  std::lock_guard lock(mutex_);
  return ProcessorOfCallingThread();
}

// A thread without an entry may run on every processor. The reference points into guarded state,
// so use or copy it before the lock is released.
const ProcessorSet& SimulatedMachine::SetOfCallingThread() const {
  const auto found = thread_sets_.find(std::this_thread::get_id());
  return found == thread_sets_.end() ? all_processors_ : found->second;
}

// A thread allowed on processors 2 and 5 counts as running on 2, until its set changes.
std::size_t SimulatedMachine::ProcessorOfCallingThread() const {
  return SetOfCallingThread().Lowest().value_or(0);
}

void SimulatedMachine::Log(std::string entry) { call_log_.push_back(std::move(entry)); }

// The count stands for that many executions, which are tallied but answered once. Below 1, nothing
// is tallied and the registers are zeros.
CpuidRegisters SimulatedMachine::Cpuid(std::uint32_t leaf, std::int32_t count) {
  std::lock_guard lock(mutex_);
  if (count < 1) return {};
  cpuid_executions_ += static_cast<std::uint64_t>(count);
  return dump_.processors.at(ProcessorOfCallingThread()).Answer(leaf, 0);
}

CpuidRegisters SimulatedMachine::CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) {
  std::lock_guard lock(mutex_);
  ++cpuid_executions_;
  return dump_.processors.at(ProcessorOfCallingThread()).Answer(leaf, subleaf);
}

std::uint32_t SimulatedMachine::ProcessorCount() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(dump_.processors.size());
}

bool SimulatedMachine::CanSetAffinity() {
  std::lock_guard lock(mutex_);
  return can_set_affinity_;
}

ProcessorSet SimulatedMachine::SaveAffinity() {
  std::lock_guard lock(mutex_);
  return SetOfCallingThread();
}

void SimulatedMachine::RestoreAffinity(const ProcessorSet& saved) {
  std::lock_guard lock(mutex_);
  ChangeAffinity(saved);
}

void SimulatedMachine::SetAffinityMask(std::uint32_t mask) {
  std::lock_guard lock(mutex_);
  ChangeAffinity(ProcessorSet::FromMask(mask));
}

// The request is logged as asked, before it is cut down to the processors that exist. With two
// processors, mask 6 logs 6 and pins the thread to processor 1; mask 8 logs 8 and leaves the
// earlier set in place.
void SimulatedMachine::ChangeAffinity(const ProcessorSet& set) {
  affinity_log_.push_back(set.Mask32());
  Log("affinity " + std::to_string(set.Mask32()));
  ProcessorSet existing = set & all_processors_;
  if (existing.Empty()) return;
  thread_sets_[std::this_thread::get_id()] = std::move(existing);
}

// Nothing to wait for: a new set already holds at the thread's next call.
void SimulatedMachine::YieldTimeSlice() {}

std::uint64_t SimulatedMachine::TimeStampCounter() {
  std::lock_guard lock(mutex_);
  Log("tsc");
  return CyclesAt(now_ns_);
}

// Expects ns at or after tsc_start_ns_, since the difference is unsigned. Nanoseconds times MHz
// over 1000 gives cycles: 1500 ns at 2400 MHz is 3600.
std::uint64_t SimulatedMachine::CyclesAt(std::uint64_t ns) const {
  const long double since_start =
      static_cast<long double>(ns - tsc_start_ns_) * static_cast<long double>(tsc_mhz_) / 1000.0L;
  // A 64-bit counter wraps, as the real one does.
  const long double cycles = std::fmod(std::floor(since_start), 18446744073709551616.0L);
  // A negative jump becomes its value modulo 2^64, and the unsigned sum wraps back: 3600 cycles
  // with a jump of -500 read 3100.
  const std::uint64_t jump = tsc_jump_ && tsc_jump_->first <= ns ? static_cast<std::uint64_t>(tsc_jump_->second) : 0;
  return tsc_start_cycles_ + static_cast<std::uint64_t>(cycles) + jump;
}

// Ticks are rounded down: 1,500,000 ns at 10,000,000 ticks a second read 15,000. A stopped counter
// reads the same value however far the clock moves.
std::int64_t SimulatedMachine::PerformanceCounter() {
  std::lock_guard lock(mutex_);
  if (performance_counter_stopped_) return 1;
  const long double ticks = static_cast<long double>(now_ns_) * static_cast<long double>(performance_frequency_) / 1e9L;
  return static_cast<std::int64_t>(std::floor(ticks));
}

std::int64_t SimulatedMachine::PerformanceFrequency() {
  std::lock_guard lock(mutex_);
  return performance_frequency_;
}

std::uint32_t SimulatedMachine::TickCountMs() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(now_ns_ / 1'000'000);
}

void SimulatedMachine::SleepMs(std::uint32_t milliseconds) {
  std::lock_guard lock(mutex_);
  Log("sleep " + std::to_string(milliseconds));
  // Widened before multiplying, because 5000 ms is already more nanoseconds than 32 bits hold.
  now_ns_ += std::uint64_t{milliseconds} * 1'000'000;
}

PriorityClass SimulatedMachine::ProcessPriorityClass() {
  std::lock_guard lock(mutex_);
  return process_priority_;
}

void SimulatedMachine::SetProcessPriorityClass(PriorityClass priority) {
  std::lock_guard lock(mutex_);
  Log("process-priority " + std::to_string(static_cast<std::int32_t>(priority)));
  process_priority_ = priority;
}

ThreadPriority SimulatedMachine::CurrentThreadPriority() {
  std::lock_guard lock(mutex_);
  const auto found = thread_priorities_.find(std::this_thread::get_id());
  return found == thread_priorities_.end() ? ThreadPriority::Normal : found->second;
}

void SimulatedMachine::SetCurrentThreadPriority(ThreadPriority priority) {
  std::lock_guard lock(mutex_);
  Log("thread-priority " + std::to_string(static_cast<std::int32_t>(priority)));
  thread_priorities_[std::this_thread::get_id()] = priority;
}

void SimulatedMachine::RunAtTimeCriticalPriority(const std::function<void()>& body) {
  // A new thread may run where its creator may run: on Linux it inherits the
  // creator's affinity, on Windows the process-wide pin holds it as well.
  std::optional<ProcessorSet> creator_set;
  {
    std::lock_guard lock(mutex_);
    const auto found = thread_sets_.find(std::this_thread::get_id());
    if (found != thread_sets_.end()) creator_set = found->second;
  }
  std::thread worker([this, &body, &creator_set] {
    if (creator_set) {
      std::lock_guard lock(mutex_);
      thread_sets_[std::this_thread::get_id()] = *creator_set;
    }
    // Called with no lock held, since it locks mutex_ itself; it also puts the priority change in
    // the call log.
    SetCurrentThreadPriority(ThreadPriority::TimeCritical);
    body();
    std::lock_guard lock(mutex_);
    thread_priorities_.erase(std::this_thread::get_id());
    thread_sets_.erase(std::this_thread::get_id());
  });
  // The worker holds references to body and creator_set, so this call must not return before it
  // ends.
  worker.join();
}

// The value is not used up: repeated calls return the same one until SetNextUuid changes it.
std::optional<Uuid> SimulatedMachine::CreateTimeBasedUuid() {
  std::lock_guard lock(mutex_);
  return next_uuid_;
}

}  // namespace platform
