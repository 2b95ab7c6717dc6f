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

std::optional<double> TimeAdditionChain(platform::Machine& machine, const AdditionChain& chain) {
  const std::int64_t frequency = machine.PerformanceFrequency();
  if (frequency <= 0) return std::nullopt;

  const std::int64_t warm_up_start = machine.PerformanceCounter();
  for (int run = 0; run < kMaxRunsPerPhase; ++run) {
    chain(kChainAdditions);
    if (machine.PerformanceCounter() - warm_up_start >= CountsOf(kWarmUpMs, frequency)) break;
  }

  std::vector<double> rates;  // additions per second
  rates.reserve(kMaxRunsPerPhase);
  const std::int64_t timed_start = machine.PerformanceCounter();
  for (int run = 0; run < kMaxRunsPerPhase; ++run) {
    const std::int64_t before = machine.PerformanceCounter();
    chain(kChainAdditions);
    const std::int64_t after = machine.PerformanceCounter();
    if (after > before) {
      const double seconds = static_cast<double>(after - before) / static_cast<double>(frequency);
      rates.push_back(static_cast<double>(kChainAdditions) / seconds);
    }
    if (after - timed_start >= CountsOf(kTimedMs, frequency)) break;
  }
  if (rates.empty()) return std::nullopt;
  const auto middle = rates.begin() + static_cast<std::ptrdiff_t>(rates.size() / 2);
  std::nth_element(rates.begin(), middle, rates.end());
  double median = *middle;
  if (rates.size() % 2 == 0) median = (median + *std::max_element(rates.begin(), middle)) / 2.0;
  return std::round(median / 1e5) / 10.0;
}

std::optional<double> MeasureCoreClock(std::uint8_t processor) {
  platform::Machine& machine = platform::CurrentMachine();
  if (!machine.CanTimeCode()) return std::nullopt;
  const Ref<ICpuAffinity> pin = Make<TCpuAffinity>(processor);
  std::optional<double> mhz;
  // The worker starts where its creator may run, so the pin holds it too.
  machine.RunAtTimeCriticalPriority([&] { mhz = TimeAdditionChain(machine, RunAdditionChain); });
  return mhz;
}

}  // namespace divir
