#include "cpu/core/second_method.h"

#include <utility>

#include "cpu/core/register_view.h"

namespace divir {
namespace {

// Leaf 6 ECX bit 0: the processor has APERF and MPERF (Intel SDM vol. 2A,
// CPUID leaf 06H, "Hardware Coordination Feedback Capability").
constexpr std::uint32_t kThermalPowerLeaf = 6;
constexpr std::uint32_t kActivityCountersBit = 0;

class ThreadCycles final : public WindowCounter {
 public:
  explicit ThreadCycles(std::unique_ptr<platform::CycleCounter> counter) : counter_(std::move(counter)) {}
  void Start() override { start_ = counter_->Cycles(); }
  std::optional<double> Cycles() override {
    const std::uint64_t now = counter_->Cycles();
    if (now <= start_) return std::nullopt;
    return static_cast<double>(now - start_);
  }

 private:
  std::unique_ptr<platform::CycleCounter> counter_;
  std::uint64_t start_ = 0;
};

// APERF over MPERF is the core's clock over the reference rate at which
// MPERF counts, the time-stamp counter's where that is invariant: the
// window's time-stamp ticks scaled by that ratio are the core's cycles
// (turbostat's Bzy_MHz, Linux tools/power/x86/turbostat).
class ActivityCycles final : public WindowCounter {
 public:
  ActivityCycles(platform::Machine& machine, std::uint32_t processor) : machine_(machine), processor_(processor) {}
  void Start() override {
    start_ = machine_.ReadActivityCounters(processor_).counts;
    start_tsc_ = machine_.TimeStampCounter();
  }
  std::optional<double> Cycles() override {
    const std::optional<platform::ActivityCounts> end = machine_.ReadActivityCounters(processor_).counts;
    const std::uint64_t end_tsc = machine_.TimeStampCounter();
    if (!start_ || !end || end->mperf <= start_->mperf || end->aperf <= start_->aperf) return std::nullopt;
    const auto aperf = static_cast<double>(end->aperf - start_->aperf);
    const auto mperf = static_cast<double>(end->mperf - start_->mperf);
    return aperf / mperf * static_cast<double>(end_tsc - start_tsc_);
  }

 private:
  platform::Machine& machine_;
  std::uint32_t processor_;
  std::optional<platform::ActivityCounts> start_;
  std::uint64_t start_tsc_ = 0;
};

}  // namespace

SecondMethod OpenSecondMethod(platform::Machine& machine, std::uint32_t processor) {
  platform::CycleCounterOpening cycles = machine.OpenThreadCycleCounter();
  if (cycles.counter) return {std::make_unique<ThreadCycles>(std::move(cycles.counter)), cycles.source};

  const RegisterView here = [&machine](std::uint32_t leaf, std::uint32_t subleaf) {
    return machine.CpuidSubleaf(leaf, subleaf);
  };
  std::string activity_failure;
  if (!Offers(here, kThermalPowerLeaf) || ((here(kThermalPowerLeaf, 0).ecx >> kActivityCountersBit) & 1U) == 0) {
    activity_failure = "not offered (CPUID leaf 6 ECX bit 0 clear)";
  } else {
    const platform::ActivityReading reading = machine.ReadActivityCounters(processor);
    if (reading.counts) return {std::make_unique<ActivityCycles>(machine, processor), "APERF/MPERF"};
    activity_failure = reading.unavailable;
  }
  return {nullptr, "none: " + cycles.source + ": " + cycles.unavailable + "; APERF/MPERF: " + activity_failure};
}

}  // namespace divir
