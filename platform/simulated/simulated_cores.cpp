// The simulated machine's cores: virtual additions at the clocks a test
// chooses, the counters that count them, and threads that run together.
#include <algorithm>
#include <cmath>

#include "platform/simulated/simulated_machine.h"

namespace platform {
namespace {

// The calling thread's virtual cycles, as the machine counts them.
class VirtualCycleCounter final : public CycleCounter {
 public:
  // Initialization follows declaration order, so read_ must stay declared before start_, which is
  // set by calling it. Cycles() counts from the opening, and only on the thread that opened the
  // counter, because ThreadCycles looks up whichever thread calls it.
  explicit VirtualCycleCounter(std::function<std::uint64_t()> read) : read_(std::move(read)), start_(read_()) {}
  std::uint64_t Cycles() override { return read_() - start_; }

 private:
  std::function<std::uint64_t()> read_;
  std::uint64_t start_;
};

}  // namespace

void SimulatedMachine::SetCoreClock(CoreClock clock) {
  std::lock_guard lock(mutex_);
  core_clock_ = std::move(clock);
}

void SimulatedMachine::SetCycleCounterUnavailable(std::string reason) {
  std::lock_guard lock(mutex_);
  cycle_counter_unavailable_ = std::move(reason);
}

void SimulatedMachine::SetActivityCountersUnavailable(std::string reason) {
  std::lock_guard lock(mutex_);
  activity_counters_unavailable_ = std::move(reason);
}

// Handed back as set and not derived from tsc_mhz_, so a test can make the two disagree.
void SimulatedMachine::SetOperatingSystemTscRate(StatedRate rate) {
  std::lock_guard lock(mutex_);
  os_tsc_rate_ = std::move(rate);
}

// One addition costs one core cycle, and the clock is asked once for the whole run, at its
// starting time. For 3,000,000 additions at 3000 MHz with a 2000 MHz time-stamp rate, time moves
// 1,000,000 ns, aperf grows by 3,000,000 and mperf by 2,000,000: a ratio of 1.5, as 3000 to 2000.
void SimulatedMachine::RunAdditions(std::uint64_t additions) {
  std::lock_guard lock(mutex_);
  const std::size_t processor = ProcessorOfCallingThread();
  const double mhz = core_clock_(processor, now_ns_, together_);
  const auto ns = static_cast<std::uint64_t>(std::llround(static_cast<double>(additions) * 1000.0 / mhz));
  now_ns_ += ns;
  thread_cycles_[std::this_thread::get_id()] += additions;
  ActivityCounts& counts = activity_[processor];
  counts.aperf += additions;
  counts.mperf += static_cast<std::uint64_t>(std::llround(static_cast<double>(ns) * tsc_mhz_ / 1000.0));
}

std::uint64_t SimulatedMachine::ThreadCycles() {
  std::lock_guard lock(mutex_);
  return thread_cycles_[std::this_thread::get_id()];
}

// The threads run one after another but overlap in virtual time: each worker sets the clock back
// to start_ns. From 100 ns, bodies that take 50 and 80 ns leave the clock at 180, not 230.
void SimulatedMachine::RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                                         const std::function<void(std::size_t)>& body) {
  std::uint64_t start_ns = 0;
  {
    std::lock_guard lock(mutex_);
    std::string entry = "together";
    for (const std::uint32_t processor : processors) entry += " " + std::to_string(processor);
    Log(std::move(entry));
    together_ = processors.size() > 1;
    start_ns = now_ns_;
  }
  std::uint64_t end_ns = start_ns;
  for (std::size_t i = 0; i < processors.size(); ++i) {
    std::thread worker([&, i] {
      {
        std::lock_guard lock(mutex_);
        ProcessorSet only;
        only.Add(processors[i]);
        thread_sets_[std::this_thread::get_id()] = only & all_processors_;
        thread_priorities_[std::this_thread::get_id()] = ThreadPriority::TimeCritical;
        now_ns_ = start_ns;
      }
      body(i);
      std::lock_guard lock(mutex_);
      end_ns = std::max(end_ns, now_ns_);
      // The system may give an ended thread's id to a new one, which would otherwise inherit this
      // pin, priority and cycle count.
      thread_priorities_.erase(std::this_thread::get_id());
      thread_sets_.erase(std::this_thread::get_id());
      thread_cycles_.erase(std::this_thread::get_id());
    });
    worker.join();
  }
  std::lock_guard lock(mutex_);
  // The last worker left the clock at its own end, which may lie before that of a longer one.
  now_ns_ = end_ns;
  together_ = false;
}

CycleCounterOpening SimulatedMachine::OpenThreadCycleCounter() {
  {
    // The lock must be released before the counter is built, because its constructor calls
    // ThreadCycles, which locks mutex_ itself.
    std::lock_guard lock(mutex_);
    if (!cycle_counter_unavailable_.empty()) return {nullptr, "virtual cycles", cycle_counter_unavailable_};
  }
  return {std::make_unique<VirtualCycleCounter>([this] { return ThreadCycles(); }), "virtual cycles", ""};
}

ActivityReading SimulatedMachine::ReadActivityCounters(std::uint32_t processor) {
  std::lock_guard lock(mutex_);
  if (!activity_counters_unavailable_.empty()) return {std::nullopt, activity_counters_unavailable_};
  return {activity_[processor], ""};
}

StatedRate SimulatedMachine::OperatingSystemTscRate() {
  std::lock_guard lock(mutex_);
  return os_tsc_rate_;
}

}  // namespace platform
