/*
 * Times a chain of additions on each processor alone and, on request, on all of them at once, then
 * condenses the results per core type. Entry i of the result belongs to entry i of the processor
 * list, and both the all-at-once pass and the grouping rely on that order. Each timing opens its
 * second method inside the pinned callback and passes its counter along, which may be null.
 */
#include "cpu/core/processor_clocks.h"

#include <cmath>
#include <map>

#include "cpu/core/second_method.h"

namespace divir {
namespace {

std::optional<double> MedianOrNothing(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  // Rounds to one decimal: 3712.46 becomes 37124.6, then 37125, then 3712.5.
  return std::round(Median(std::move(values)) * 10.0) / 10.0;
}

std::string MethodText(const std::string& second) {
  return "dependent additions against the high-resolution counter, median of " + std::to_string(kWindows) +
         " windows of " + std::to_string(kWindowMs) + " ms; second method: " + second;
}

}  // namespace

std::vector<ProcessorClock> MeasureProcessorClocks(platform::Machine& machine,
                                                   const std::vector<std::uint32_t>& processors,
                                                   const AdditionChain& chain, bool all_core,
                                                   const ClockProgress& progress) {
  std::vector<ProcessorClock> clocks;
  clocks.reserve(processors.size());
  for (std::size_t i = 0; i < processors.size(); ++i) {
    if (progress) progress("alone", i, processors.size());
    ProcessorClock clock{processors[i], std::nullopt, std::nullopt, ""};
    // The callback writes to `clock` by reference, so it must have finished before `clock` is
    // moved into the list below.
    machine.RunPinnedTogether({processors[i]}, [&](std::size_t) {
      const SecondMethod second = OpenSecondMethod(machine, processors[i]);
      clock.alone = TimeAdditionChain(machine, chain, second.counter.get());
      // A counter that is there but did not move in every window gives no
      // figure, and the method says why there is none.
      const bool counted = !second.counter || (clock.alone && clock.alone->counter_mhz);
      clock.method = MethodText(second.method + (counted ? "" : " (it did not count in every window)"));
    });
    clocks.push_back(std::move(clock));
  }
  if (!all_core || processors.empty()) return clocks;
  if (progress) progress("all at once", processors.size(), processors.size());
  // Each thread opens its counter while the others warm up: no opening
  // falls inside another's windows.
  machine.RunPinnedTogether(processors, [&](std::size_t i) {
    const SecondMethod second = OpenSecondMethod(machine, processors[i]);
    // `i` is the position in `processors`, not a processor number: with {4, 6}, i = 1 fills the
    // entry of processor 6. Each thread writes only its own entry and the vector no longer grows,
    // so no lock is needed.
    clocks[i].all_core = TimeAdditionChain(machine, chain, second.counter.get());
  });
  return clocks;
}

}  // namespace divir

namespace divir {

std::vector<CoreTypeClocks> ClocksByCoreType(const std::vector<ProcessorClock>& clocks,
                                             const std::vector<CoreType>& types) {
  struct Gathered {
    std::vector<std::uint32_t> processors;
    std::vector<double> alone;
    std::vector<double> all_core;
  };
  std::map<CoreType, Gathered> by_type;
  // Stops at the shorter list, so a clock without a type is left out.
  for (std::size_t i = 0; i < clocks.size() && i < types.size(); ++i) {
    Gathered& group = by_type[types[i]];
    group.processors.push_back(clocks[i].processor);
    // A processor without a figure stays listed in its group but does not enter the median.
    if (clocks[i].alone) group.alone.push_back(clocks[i].alone->mhz);
    if (clocks[i].all_core) group.all_core.push_back(clocks[i].all_core->mhz);
  }
  std::vector<CoreTypeClocks> groups;
  // The map's key order gives the groups their CoreType order.
  for (auto& [type, group] : by_type) {
    groups.push_back({type, std::move(group.processors), MedianOrNothing(std::move(group.alone)),
                      MedianOrNothing(std::move(group.all_core))});
  }
  return groups;
}

std::optional<CoreClock> MeasureCoreClock(std::uint8_t processor) {
  platform::Machine& machine = platform::CurrentMachine();
  if (!machine.CanTimeCode()) return std::nullopt;
  // One processor in gives exactly one entry out, so front() always has an element.
  return MeasureProcessorClocks(machine, {processor}, RunAdditionChain, false).front().alone;
}

}  // namespace divir
