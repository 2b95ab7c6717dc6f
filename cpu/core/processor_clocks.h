#pragma once
// The core clock of every processor in two loads: each alone, the others
// idle (its single-core clock), and all at once, each pinned and all started
// together (the all-core clock).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/core/core_clock.h"
#include "cpu/core/core_type.h"
#include "platform/machine.h"

namespace divir {

struct ProcessorClock {
  std::uint32_t processor = 0;
  std::optional<CoreClock> alone;
  std::optional<CoreClock> all_core;
  // How it was measured: the chain, and the second method or why there is none.
  std::string method;
};

// Told before each step: "alone" for processor `done` of `total`, then "all at once".
using ClockProgress = std::function<void(std::string_view step, std::size_t done, std::size_t total)>;

// Each of `processors` alone, one after another (measuring several at once
// would change what each runs at), then, when `all_core`, all of them
// together. `chain` runs the additions on the calling thread.
std::vector<ProcessorClock> MeasureProcessorClocks(platform::Machine& machine,
                                                   const std::vector<std::uint32_t>& processors,
                                                   const AdditionChain& chain, bool all_core,
                                                   const ClockProgress& progress = {});

// The processors of one core type and their median clocks, alone and all at
// once (nothing where none of them has that figure).
struct CoreTypeClocks {
  CoreType type = CoreType::General;
  std::vector<std::uint32_t> processors;
  std::optional<double> alone_mhz;
  std::optional<double> all_core_mhz;
};
// `types[i]` is the core type of `clocks[i]`; one group for each type found,
// in the order of CoreType.
std::vector<CoreTypeClocks> ClocksByCoreType(const std::vector<ProcessorClock>& clocks,
                                             const std::vector<CoreType>& types);

// The effective clock of `processor` under load, alone: pinned to it, at
// time-critical priority, for about 180 ms. Nothing on a machine that cannot
// run code (a replayed processor).
std::optional<CoreClock> MeasureCoreClock(std::uint8_t processor);

}  // namespace divir
