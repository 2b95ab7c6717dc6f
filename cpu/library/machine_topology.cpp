/*
 * Groups a machine's processors by core type and counts its packages. A first pass checks whether
 * the list holds complete packages; that result decides whether counts come from the list itself
 * or from what processors state. Each type then gets one pass over the list, and its first
 * processor picks the package that stands for all the others.
 */
#include "cpu/library/machine_topology.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace divir {
namespace {

constexpr CoreType kTypeOrder[] = {CoreType::Performance, CoreType::Efficiency, CoreType::LowPowerEfficiency,
                                   CoreType::General};

// Every package holds as many of the processors as its processors state.
bool FillsEveryPackage(const std::vector<PlacedProcessor>& processors) {
  std::map<std::uint32_t, std::uint32_t> per_package;
  for (const PlacedProcessor& processor : processors) ++per_package[processor.place.package];
  return std::all_of(processors.begin(), processors.end(), [&](const PlacedProcessor& processor) {
    // A package stating 8 logical processors with 6 in the list fails the test, and one such
    // package makes the whole list incomplete.
    return per_package[processor.place.package] == processor.place.logical_per_package;
  });
}

}  // namespace

TMachineTopology::TMachineTopology(const std::vector<PlacedProcessor>& processors) {
  // The check below holds for an empty list, so without this return the package count would be 0
  // and not absent.
  if (processors.empty()) return;
  const bool whole = FillsEveryPackage(processors);
  if (whole) {
    std::set<std::uint32_t> packages;
    for (const PlacedProcessor& processor : processors) packages.insert(processor.place.package);
    packages_ = static_cast<std::uint32_t>(packages.size());
  }
  for (const CoreType type : kTypeOrder) {
    CoreTypeGroup group;
    group.type = type;
    std::set<std::uint32_t> cores_of_first_package;
    std::optional<std::uint32_t> first_package;
    for (std::uint32_t index = 0; index < processors.size(); ++index) {
      const PlacedProcessor& processor = processors[index];
      if (processor.type != type) continue;
      if (!first_package) {
        first_package = processor.place.package;
        // Stated counts, kept only when the packages are incomplete.
        group.cores_per_package = processor.place.cores_per_package;
        group.logical_per_package = processor.place.logical_per_package;
      }
      group.processors.push_back(index);
      // A set, so two logical processors sharing a core count it once.
      if (processor.place.package == *first_package) cores_of_first_package.insert(processor.place.core);
    }
    if (group.processors.empty()) continue;
    if (whole) {
      // Take one package with 2 performance cores of two threads each and 4 efficiency cores of
      // one: the performance group gets 2 cores and 4 logical processors, the efficiency group 4
      // and 4, though each processor states 8 logical.
      group.cores_per_package = static_cast<std::uint32_t>(cores_of_first_package.size());
      group.logical_per_package = static_cast<std::uint32_t>(
          std::count_if(processors.begin(), processors.end(), [&](const PlacedProcessor& processor) {
            return processor.type == type && processor.place.package == *first_package;
          }));
    }
    core_types_.push_back(std::move(group));
  }
}

}  // namespace divir
