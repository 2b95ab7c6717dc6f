#pragma once
// The caches of one processor. The vendor decides once which source describes
// them: the extended CPUID leaves or the descriptor table. Every request
// builds a new detector, which asks the processor again.

#include <cstdint>

#include "cpu/cache/cache_detect.h"

namespace divir {

class ICpuSegmentedCache : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{0B7B1571-B49E-4819-BD4F-0AC858D6FA4A}");
  virtual Ref<ICacheDetect> Instruction() const = 0;
  virtual Ref<ICacheDetect> Data() const = 0;
  virtual Ref<ICacheDetect> Unified() const = 0;
};

class IProcessorCache : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{7E0E0625-0F0B-46EA-A933-2FEAC4838D91}");
  virtual Ref<ICpuSegmentedCache> Level1() const = 0;
  virtual Ref<ICacheDetect> Level2() const = 0;
  virtual Ref<ICacheDetect> Level3() const = 0;
  virtual Ref<ICacheDetect> Trace() const = 0;
};

// A new detector for one cache of `processor`: from the extended leaves when
// `use_extended`, otherwise from the descriptor table.
Ref<ICacheDetect> MakeCacheDetector(std::uint8_t processor, bool use_extended, CacheKind kind);

class TCpuSegmentedCache final : public RefCounted<ICpuSegmentedCache> {
 public:
  TCpuSegmentedCache(std::uint8_t processor, bool use_extended)
      : processor_(processor), use_extended_(use_extended) {}
  Ref<ICacheDetect> Instruction() const override;
  Ref<ICacheDetect> Data() const override;
  Ref<ICacheDetect> Unified() const override;

 private:
  const std::uint8_t processor_;
  const bool use_extended_;
};

class TProcessorCache final : public RefCounted<IProcessorCache> {
 public:
  // Asks the processor's vendor which source applies, once.
  explicit TProcessorCache(std::uint8_t processor);
  Ref<ICpuSegmentedCache> Level1() const override;
  Ref<ICacheDetect> Level2() const override;
  Ref<ICacheDetect> Level3() const override;
  Ref<ICacheDetect> Trace() const override;

 private:
  const std::uint8_t processor_;
  const bool use_extended_;
};

}  // namespace divir
