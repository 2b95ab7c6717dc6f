/*
 * Reads topology, hypervisor, cache, flag and microarchitecture facts from the library and writes
 * them to a FactSink. MachineFacts writes what holds for the whole machine, ModernFacts what
 * belongs to one processor. Both write keys without opening an object of their own, so the caller
 * must have one open. The helpers each write a single value, which their caller has already given
 * a key or placed in an array.
 */
#include "tools/modern_facts.h"

#include <optional>
#include <string>

#include "cpu/diVir40.h"

namespace korvex::report {
namespace {

void HypervisorFacts(FactSink& sink, const std::optional<divir::Hypervisor>& hypervisor) {
  // The key is already written by now, so an absent hypervisor still has to give a value;
  // returning without one would leave the key bare.
  if (!hypervisor) {
    sink.Null();
    return;
  }
  sink.BeginObject();
  sink.Key("vendor").Latin1(hypervisor->vendor);
  sink.Key("tsc_khz").Value(hypervisor->tsc_khz);
  sink.Key("bus_khz").Value(hypervisor->bus_khz);
  sink.EndObject();
}

void CacheLevelFacts(FactSink& sink, const divir::CacheLevel& cache) {
  sink.BeginObject();
  sink.Key("level").Value(cache.level);
  sink.Key("kind").Utf8(divir::CacheLevelKindText(cache.kind));
  sink.Key("size_kb").Value(cache.size_kb);
  sink.Key("ways").Value(cache.ways);
  sink.Key("fully_associative").Value(cache.fully_associative);
  sink.Key("line_size").Value(cache.line_size);
  sink.Key("sets").Value(cache.sets);
  sink.Key("shared_by").Value(cache.shared_by);
  sink.EndObject();
}

void MicroarchitectureFacts(FactSink& sink, const std::optional<divir::Microarchitecture>& found) {
  if (!found) {
    sink.Null();
    return;
  }
  // The sink's Value would pass an optional string on as UTF-8. These are the library's bytes, so
  // they go through Latin1, with null for an absent one.
  const auto text = [&sink](const std::optional<std::string>& value) {
    if (value) {
      sink.Latin1(*value);
    } else {
      sink.Null();
    }
  };
  sink.BeginObject();
  sink.Key("name").Latin1(found->name);
  sink.Key("codename");
  text(found->codename);
  sink.Key("process");
  text(found->process);
  sink.EndObject();
}

}  // namespace

void MachineFacts(FactSink& sink) {
  const auto topology = divir::GlobalCpu().Topology();
  sink.Key("packages").Value(topology->Packages());
  // An array even for a single group, so that a reader meets one shape on every machine.
  sink.Key("core_types").BeginArray();
  for (const divir::CoreTypeGroup& group : topology->CoreTypes()) {
    sink.BeginObject();
    sink.Key("type").Utf8(divir::CoreTypeText(group.type));
    sink.Key("cores_per_package").Value(group.cores_per_package);
    sink.Key("logical_per_package").Value(group.logical_per_package);
    sink.Key("processors").Value(group.processors);
    sink.EndObject();
  }
  sink.EndArray();
  // Every processor of a machine runs under the same hypervisor: processor 0 tells it.
  HypervisorFacts(sink.Key("hypervisor"), divir::GlobalCpu().Modern(0)->Hypervisor()->Value());
}

void ModernFacts(FactSink& sink, std::uint8_t index) {
  const auto modern = divir::GlobalCpu().Modern(index);
  const auto topology = modern->Topology();
  const divir::ProcessorPlace place = topology->Place();
  sink.Key("topology").BeginObject();
  sink.Key("package").Value(place.package);
  sink.Key("core").Value(place.core);
  sink.Key("thread").Value(place.thread);
  sink.Key("apic_id").Value(place.apic_id);
  sink.Key("core_type").Utf8(divir::CoreTypeText(topology->Type()));
  sink.EndObject();
  sink.Key("cache_levels").BeginArray();
  for (const divir::CacheLevel& cache : modern->CacheLevels()->Levels()) CacheLevelFacts(sink, cache);
  sink.EndArray();
  const auto flags = modern->Flags();
  sink.Key("flags").Value(flags->Names());
  sink.Key("feature_level").Value(flags->Level());
  // The key is written while the arguments are evaluated, hence before the helper writes the
  // object or null that belongs to it.
  MicroarchitectureFacts(sink.Key("microarchitecture"), modern->Microarchitecture()->Value());
}

}  // namespace korvex::report
