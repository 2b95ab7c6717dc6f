/*
 * Picks the register that describes a cache kind and cuts its size, line size and associativity
 * code out of it.
 */
#include "cpu/cache/extended_cache_fields.h"

#include "cpu/core/bit_field.h"

namespace divir {
namespace {

std::uint32_t CacheRegister(const platform::CpuidRegisters& leaf, CacheKind kind) {
  switch (kind) {
    case CacheKind::Level1Instruction: return leaf.edx;
    case CacheKind::Level1Data:
    case CacheKind::Level2: return leaf.ecx;
    default: return 0;
  }
}

}  // namespace

ExtendedCacheFields DecodeExtendedCache(const platform::CpuidRegisters& leaf, CacheKind kind,
                                        Level2SizeBits level2_size) {
  const std::uint32_t reg = CacheRegister(leaf, kind);
  const bool wide = kind == CacheKind::Level2 && level2_size == Level2SizeBits::Bits16To31;
  // For level-1 data, ECX 0x40020140 gives 0x40 * 1024 = 65536 bytes, a line size of 64 and code
  // 2.
  return {(wide ? BitsOf(reg, 16, 16) : BitsOf(reg, 24, 8)) * 1024U, BitsOf(reg, 0, 8), BitsOf(reg, 16, 8)};
}

}  // namespace divir
