#pragma once
// The table that turns the one-byte cache descriptors of CPUID leaf 2 into
// cache sizes. Its order matters: where several rows of one kind match, the
// last one wins.

#include <array>
#include <cstddef>
#include <cstdint>

#include "cpu/cache/cache_detect.h"

namespace divir {

struct CacheDescriptorRow {
  std::uint8_t Descriptor;
  CacheKind Kind;
  CacheAssociativity Associativity;
  std::uint32_t SizeKb;
  std::uint32_t LineSize;  // bytes; 0 for trace caches
};

inline constexpr std::size_t kCacheDescriptorRowCount = 36;

const std::array<CacheDescriptorRow, kCacheDescriptorRowCount>& CacheDescriptorTable();

}  // namespace divir
