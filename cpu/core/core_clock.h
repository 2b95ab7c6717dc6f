#pragma once
// The clock the core really runs at. A processor with an invariant time-stamp
// counter counts at a fixed reference rate whatever its cores do, so the
// counter's rate (what Speed measures) is not the running clock there. This
// measures the running clock itself: a chain of dependent additions, one core
// cycle each, timed against the high-resolution counter in several short
// windows, so that the figure comes with how steady it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/machine.h"

namespace divir {

// Whether `processor` reports a time-stamp counter that runs at a fixed rate
// (CPUID 0x80000007 EDX bit 8); false where that leaf is not supported.
bool InvariantTimeStampCounter(std::uint8_t processor);

// Additions in one timed run of the chain: short runs (under a tenth of a
// millisecond at 3 GHz), so that most of them pass without an interrupt or
// the hypervisor taking the processor away.
inline constexpr std::uint64_t kChainAdditions = std::uint64_t{1} << 18;
// How long the chain runs untimed first, so the core leaves its idle states,
// then how many windows are timed and how long each: 180 ms in all.
inline constexpr std::int64_t kWarmUpMs = 30;
inline constexpr int kWindows = 5;
inline constexpr std::int64_t kWindowMs = 30;

// Runs a chain of `additions` dependent additions on the calling thread.
using AdditionChain = std::function<void(std::uint64_t additions)>;
// The chain of this library: inline assembly the compiler cannot shorten or reorder.
void RunAdditionChain(std::uint64_t additions);

// A second count of the core's cycles, read at the edges of each window
// (cpu/core/second_method.h opens the machine's).
class WindowCounter {
 public:
  virtual ~WindowCounter() = default;
  virtual void Start() = 0;
  // The core's cycles since Start; nothing when the counter did not move.
  virtual std::optional<double> Cycles() = 0;
};

// The middle value; of an even count, the mean of the two middle ones. Not of none.
double Median(std::vector<double> values);

struct CoreClock {
  double mhz = 0;         // the median window's rate, one decimal
  double spread_pct = 0;  // highest window less lowest, in % of the median, two decimals
  std::vector<double> windows_mhz;
  std::optional<double> counter_mhz;  // the second method's median window, one decimal
};

// Warms up with `chain`, then times kWindows windows of runs of
// kChainAdditions additions against `machine`'s high-resolution counter. A
// window's rate is its median run's: a run that lost the processor to an
// interrupt or another thread only comes out slower, and as long as most
// runs keep it, such runs do not move the median. `counter`, where given,
// counts the same windows. Nothing when the counter has no frequency or never moves.
std::optional<CoreClock> TimeAdditionChain(platform::Machine& machine, const AdditionChain& chain,
                                           WindowCounter* counter = nullptr);

}  // namespace divir
