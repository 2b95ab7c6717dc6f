#include "cpu/core/core_clock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "cpu/core/cpuid.h"

namespace divir {
namespace {

constexpr std::uint32_t kPowerManagementLeaf = 0x80000007U;
constexpr std::uint32_t kInvariantCounterBit = 8;
constexpr std::uint64_t kAdditionsPerBlock = 64;
// Each phase stops after this many runs even if the counter never moved.
constexpr int kMaxRunsPerPhase = 16384;

std::int64_t CountsOf(std::int64_t milliseconds, std::int64_t frequency) { return milliseconds * frequency / 1000; }

}  // namespace

bool InvariantTimeStampCounter(std::uint8_t processor) {
  return ((RunCpuid(processor, kPowerManagementLeaf)->Edx()->Value() >> kInvariantCounterBit) & 1U) != 0;
}

// Why the time of this chain is a cycle count: every addition needs the sum
// of the one before, and a register addition has a latency of exactly one
// core cycle on every x86 core that has an invariant counter, so however wide
// the core is, 64 additions take 64 cycles. The loop's own count and branch
// depend on nothing in the chain and run beside it. The added value sits in a
// register, so no core can fold the additions into one at renaming, as some
// do with small constants; the assembly is volatile and its operands are
// registers, so the compiler can neither drop nor merge nor move it.
void RunAdditionChain(std::uint64_t additions) {
  // Register-wide operands, so the chain is one addition per step on 32-bit
  // builds as on 64-bit ones.
  auto blocks = static_cast<std::uintptr_t>(additions / kAdditionsPerBlock);
  if (blocks == 0) return;
  std::uintptr_t sum = 0;
  const std::uintptr_t step = 1;
  asm volatile(
      "1:\n\t"
      ".rept 64\n\t"
      "add %[step], %[sum]\n\t"
      ".endr\n\t"
      "dec %[blocks]\n\t"
      "jnz 1b"
      : [sum] "+r"(sum), [blocks] "+r"(blocks)
      : [step] "r"(step)
      : "cc");
}

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  double median = *middle;
  if (values.size() % 2 == 0) median = (median + *std::max_element(values.begin(), middle)) / 2.0;
  return median;
}

namespace {

double Rounded(double value, double per_unit) { return std::round(value * per_unit) / per_unit; }

// One window: its median run's rate, and the second counter's over the
// whole window, both in MHz; nothing when no run could be timed.
struct Window {
  double mhz;
  std::optional<double> counter_mhz;
};

std::optional<Window> TimeWindow(platform::Machine& machine, const AdditionChain& chain, WindowCounter* counter,
                                 std::int64_t frequency) {
  std::vector<double> rates;  // additions per second
  if (counter != nullptr) counter->Start();
  const std::int64_t start = machine.PerformanceCounter();
  std::int64_t after = start;
  for (int run = 0; run < kMaxRunsPerPhase; ++run) {
    const std::int64_t before = machine.PerformanceCounter();
    chain(kChainAdditions);
    after = machine.PerformanceCounter();
    if (after > before) {
      const double seconds = static_cast<double>(after - before) / static_cast<double>(frequency);
      rates.push_back(static_cast<double>(kChainAdditions) / seconds);
    }
    if (after - start >= CountsOf(kWindowMs, frequency)) break;
  }
  const std::optional<double> cycles = counter != nullptr ? counter->Cycles() : std::nullopt;
  if (rates.empty()) return std::nullopt;
  Window window{Median(std::move(rates)) / 1e6, std::nullopt};
  if (cycles && after > start) {
    window.counter_mhz = *cycles / (static_cast<double>(after - start) / static_cast<double>(frequency)) / 1e6;
  }
  return window;
}

}  // namespace

std::optional<CoreClock> TimeAdditionChain(platform::Machine& machine, const AdditionChain& chain,
                                           WindowCounter* counter) {
  const std::int64_t frequency = machine.PerformanceFrequency();
  if (frequency <= 0) return std::nullopt;

  const std::int64_t warm_up_start = machine.PerformanceCounter();
  for (int run = 0; run < kMaxRunsPerPhase; ++run) {
    chain(kChainAdditions);
    if (machine.PerformanceCounter() - warm_up_start >= CountsOf(kWarmUpMs, frequency)) break;
  }

  CoreClock clock;
  std::vector<double> counter_mhz;
  for (int i = 0; i < kWindows; ++i) {
    const std::optional<Window> window = TimeWindow(machine, chain, counter, frequency);
    if (!window) continue;
    clock.windows_mhz.push_back(window->mhz);
    if (window->counter_mhz) counter_mhz.push_back(*window->counter_mhz);
  }
  if (clock.windows_mhz.empty()) return std::nullopt;
  const double median = Median(clock.windows_mhz);
  const auto [lowest, highest] = std::minmax_element(clock.windows_mhz.begin(), clock.windows_mhz.end());
  clock.mhz = Rounded(median, 10.0);
  clock.spread_pct = Rounded((*highest - *lowest) / median * 100.0, 100.0);
  // A counter that moved in only some windows is no check of the figure.
  if (counter_mhz.size() == clock.windows_mhz.size()) clock.counter_mhz = Rounded(Median(counter_mhz), 10.0);
  return clock;
}

}  // namespace divir
