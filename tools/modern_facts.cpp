#include "tools/modern_facts.h"

#include <optional>
#include <string>

#include "cpu/diVir40.h"
#include "tools/document_object.h"
#include "tools/text_encoding.h"

namespace korvex::report {
namespace {

using json = Document;

template <class T>
json OrNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json Text(const std::string& bytes) { return Latin1ToUtf8(bytes); }

json HypervisorFacts(const std::optional<divir::Hypervisor>& hypervisor) {
  if (!hypervisor) return nullptr;
  return Object({{"vendor", Text(hypervisor->vendor)},
                 {"tsc_khz", OrNull(hypervisor->tsc_khz)},
                 {"bus_khz", OrNull(hypervisor->bus_khz)}});
}

json CacheLevelFacts(const divir::CacheLevel& cache) {
  return Object({{"level", cache.level},
                 {"kind", std::string(divir::CacheLevelKindText(cache.kind))},
                 {"size_kb", cache.size_kb},
                 {"ways", OrNull(cache.ways)},
                 {"fully_associative", cache.fully_associative},
                 {"line_size", cache.line_size},
                 {"sets", OrNull(cache.sets)},
                 {"shared_by", cache.shared_by}});
}

json MicroarchitectureFacts(const std::optional<divir::Microarchitecture>& found) {
  if (!found) return nullptr;
  const auto text = [](const std::optional<std::string>& value) { return value ? Text(*value) : json(nullptr); };
  return Object({{"name", Text(found->name)}, {"codename", text(found->codename)}, {"process", text(found->process)}});
}

}  // namespace

Document MachineFacts() {
  const auto topology = divir::GlobalCpu().Topology();
  json core_types = json::array();
  for (const divir::CoreTypeGroup& group : topology->CoreTypes()) {
    core_types.push_back(Object({{"type", std::string(divir::CoreTypeText(group.type))},
                                 {"cores_per_package", group.cores_per_package},
                                 {"logical_per_package", group.logical_per_package},
                                 {"processors", group.processors}}));
  }
  // Every processor of a machine runs under the same hypervisor: processor 0 tells it.
  return Object({{"packages", OrNull(topology->Packages())},
                 {"core_types", std::move(core_types)},
                 {"hypervisor", HypervisorFacts(divir::GlobalCpu().Modern(0)->Hypervisor()->Value())}});
}

Document ModernFacts(std::uint8_t index) {
  const auto modern = divir::GlobalCpu().Modern(index);
  const auto topology = modern->Topology();
  const divir::ProcessorPlace place = topology->Place();
  json place_facts = Object({{"package", place.package},
                             {"core", place.core},
                             {"thread", place.thread},
                             {"apic_id", place.apic_id},
                             {"core_type", std::string(divir::CoreTypeText(topology->Type()))}});
  json caches = json::array();
  for (const divir::CacheLevel& cache : modern->CacheLevels()->Levels()) caches.push_back(CacheLevelFacts(cache));
  const auto flags = modern->Flags();
  return Object({{"topology", std::move(place_facts)},
                 {"cache_levels", std::move(caches)},
                 {"flags", flags->Names()},
                 {"feature_level", flags->Level()},
                 {"microarchitecture", MicroarchitectureFacts(modern->Microarchitecture()->Value())}});
}

}  // namespace korvex::report
