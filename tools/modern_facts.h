#pragma once
// Today's facts in the report, beside the classic ones: the machine's
// packages, core types and hypervisor, and per processor its topology,
// caches level by level, flags, feature level and microarchitecture.

#include <cstdint>

#include "tools/fact_sink.h"

namespace korvex::report {

// The machine's "packages", "core_types" and "hypervisor", as members of the
// object open in `sink`.
void MachineFacts(FactSink& sink);

// One processor's "topology", "cache_levels", "flags", "feature_level" and
// "microarchitecture", as members of its object open in `sink`.
void ModernFacts(FactSink& sink, std::uint8_t index);

}  // namespace korvex::report
