#pragma once
// Caches described by the extended CPUID leaves 0x80000005 (level 1) and
// 0x80000006 (level 2), in the register layout of "AuthenticAMD" processors,
// with the corrections some vendors need.

#include <cstdint>

#include "cpu/cache/cache_detect.h"
#include "cpu/cache/extended_cache_fields.h"
#include "cpu/core/cpuid.h"

namespace divir {

class TCacheByExtendedCpuid final : public RefCounted<ICacheDetect> {
 public:
  // Runs the kind's leaf now; the vendor and family are asked again on every call.
  TCacheByExtendedCpuid(std::uint8_t processor, CacheKind kind);
  Ref<ICpuCacheAssociativity> Associativity() const override;
  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> LineSize() const override;
  Ref<ICpuNumber> Size() const override;

 private:
  // Asks the vendor again for level 2, whose size layout depends on it.
  ExtendedCacheFields Fields() const;

  const std::uint8_t processor_;
  const CacheKind kind_;
  const CpuidRegisters leaf_;
};

}  // namespace divir
