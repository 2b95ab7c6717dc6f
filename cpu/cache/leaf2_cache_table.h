#pragma once
// The caches that CPUID leaf 2's one-byte descriptors name, with today's
// descriptors beside the ones the classic cache table knows.

#include <cstdint>
#include <optional>

#include "cpu/cache/cache_levels.h"

namespace divir {

// The cache a descriptor names, its sets worked out; nothing for a
// descriptor that names no cache (a TLB, a prefetch size, "no cache", 0xFF).
// Descriptor 49H is a level-3 cache on family 0FH model 06H only.
std::optional<CacheLevel> CacheOfDescriptor(std::uint8_t descriptor, std::uint32_t family, std::uint32_t model);

}  // namespace divir
