#pragma once
// Today's facts in the report's document, beside the classic ones: the
// machine's packages, core types and hypervisor, and per processor its
// topology, caches level by level, flags, feature level and microarchitecture.

#include <cstdint>

#include "tools/report_facts.h"

namespace korvex::report {

// The document's top-level "machine".
Document MachineFacts();

// One processor's "topology", "cache_levels", "flags", "feature_level" and
// "microarchitecture", to join its other facts.
Document ModernFacts(std::uint8_t index);

}  // namespace korvex::report
