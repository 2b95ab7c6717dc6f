#pragma once
// Caches described by one-byte descriptors: the 16 descriptors a processor
// reports, and the detector that matches them against the descriptor table.

#include <array>
#include <cstdint>

#include "cpu/cache/cache_detect.h"

namespace divir {

class ICpuCacheDescriptors : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{A582BF81-9597-43F9-90EE-35173C8476AE}");
  // Descriptor `i`, 1 to 16; 0 for any other number.
  virtual std::int32_t Descriptor(std::int32_t i) const = 0;
  // Whether any of the 16 descriptors equals `descriptor`.
  virtual Ref<ICpuBoolean> Contains(std::int32_t descriptor) const = 0;
};

// Intel processors report their descriptors in CPUID leaf 2, run as many
// times as its first run asks; every other vendor gets the bytes of the
// extended cache leaf for the kind (0x80000005 for level-1 and trace caches,
// 0x80000006 otherwise). A register with bit 31 set holds no descriptors.
class TCpuCacheDescriptors final : public RefCounted<ICpuCacheDescriptors> {
 public:
  TCpuCacheDescriptors(std::uint8_t processor, CacheKind kind);
  std::int32_t Descriptor(std::int32_t i) const override;
  Ref<ICpuBoolean> Contains(std::int32_t descriptor) const override;
  // Contains, for the detector that owns the list: no value object for each
  // of the table's rows it tries.
  bool Holds(std::int32_t descriptor) const;

 private:
  std::array<std::int32_t, 16> descriptors_{};
};

class TCacheByDescriptor final : public RefCounted<ICacheDetect> {
 public:
  TCacheByDescriptor(std::uint8_t processor, CacheKind kind);
  Ref<ICpuCacheAssociativity> Associativity() const override;
  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> LineSize() const override;
  Ref<ICpuNumber> Size() const override;

 private:
  struct CacheFacts {
    std::uint32_t size = 0;
    std::uint32_t line_size = 0;
    CacheAssociativity associativity = CacheAssociativity::None;
  };
  // The facts of the last table row of this kind whose descriptor was reported.
  CacheFacts LastMatchingRow() const;

  const CacheKind kind_;
  const TCpuCacheDescriptors descriptors_;
};

}  // namespace divir
