#pragma once
// The clock the core really runs at. A processor with an invariant time-stamp
// counter counts at a fixed reference rate whatever its cores do, so the
// counter's rate (what Speed measures) is not the running clock there. This
// measures the running clock itself: a chain of dependent additions, one core
// cycle each, timed against the high-resolution counter.

#include <cstdint>
#include <functional>
#include <optional>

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
// and how long it is then timed: a quarter of a second in all.
inline constexpr std::int64_t kWarmUpMs = 50;
inline constexpr std::int64_t kTimedMs = 200;

// Runs a chain of `additions` dependent additions on the calling thread.
using AdditionChain = std::function<void(std::uint64_t additions)>;
// The chain of this library: inline assembly the compiler cannot shorten or reorder.
void RunAdditionChain(std::uint64_t additions);

// Warms up with `chain`, then times runs of kChainAdditions additions against
// `machine`'s high-resolution counter and gives the median run's rate in MHz
// with one decimal: a run that lost the processor to an interrupt or another
// thread only comes out slower, and as long as most runs keep it, such runs
// do not move the median. Nothing when the counter has no frequency or never moves.
std::optional<double> TimeAdditionChain(platform::Machine& machine, const AdditionChain& chain);

// The effective clock of `processor` under load, in MHz with one decimal:
// pinned to it, in a worker at time-critical priority, for about 250 ms.
// Nothing on a machine that cannot run code (a replayed processor).
std::optional<double> MeasureCoreClock(std::uint8_t processor);

}  // namespace divir
