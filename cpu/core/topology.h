#pragma once
// Where a processor sits: its package, its core in the package and its
// thread in the core, read from its APIC id as the topology leaves divide
// it, and how many cores and logical processors its package holds as the
// processor states them.

#include <cstdint>

#include "cpu/core/register_view.h"

namespace divir {

struct ProcessorPlace {
  std::uint32_t apic_id = 0;  // the x2APIC id where the extended topology leaf gives one
  std::uint32_t package = 0;
  std::uint32_t core = 0;    // within the package
  std::uint32_t thread = 0;  // within the core
  // What the processor states of its package, every core type together.
  std::uint32_t cores_per_package = 1;
  std::uint32_t logical_per_package = 1;
  friend bool operator==(const ProcessorPlace&, const ProcessorPlace&) = default;
};

// Intel's and AMD's extended topology leaf (0x1F, else 0xB) where it answers;
// else AMD's and Hygon's 0x8000001E and 0x80000008; else leaf 1's logical
// count and leaf 4's core count, as processors before those leaves state them.
ProcessorPlace PlaceOf(const RegisterView& cpuid);

}  // namespace divir
