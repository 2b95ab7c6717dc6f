#pragma once
// The bit layout of the extended cache leaves 0x80000005 (level 1) and
// 0x80000006 (level 2), decoded from registers already read, so the layout
// can be checked without a processor.

#include <cstdint>

#include "cpu/cache/cache_detect.h"
#include "platform/machine.h"

namespace divir {

// Where the level-2 size sits in ECX of leaf 0x80000006.
enum class Level2SizeBits : std::uint8_t {
  Bits16To31,  // KB in bits 16-31: most vendors
  Bits24To31,  // KB in bits 24-31: "CentaurHauls"
};

struct ExtendedCacheFields {
  std::uint32_t size_in_bytes = 0;
  std::uint32_t line_size = 0;
  // Bits 16-23 for every cache, level 2 included; see AssociativityOfCode.
  std::uint32_t associativity_code = 0;
  friend bool operator==(const ExtendedCacheFields&, const ExtendedCacheFields&) = default;
};

// The fields of `kind` in the registers of its leaf: EDX describes the level-1
// instruction cache, ECX the level-1 data and the level-2 cache. Other kinds
// read as all zero. `level2_size` matters for level 2 only.
ExtendedCacheFields DecodeExtendedCache(const platform::CpuidRegisters& leaf, CacheKind kind,
                                        Level2SizeBits level2_size);

}  // namespace divir
