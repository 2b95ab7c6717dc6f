/*
 * Picks the source that describes a processor's caches and hands out detectors for them.
 * TProcessorCache asks the vendor once and passes the answer on to the level-1 object, so all
 * levels use the same source. Detectors are not kept: each call builds one, and building it runs
 * CPUID again.
 */
#include "cpu/cache/processor_cache.h"

#include "cpu/cache/cache_by_descriptor.h"
#include "cpu/cache/cache_by_extended_cpuid.h"
#include "cpu/library/library.h"

namespace divir {
namespace {

bool UsesExtendedLeaves(std::uint8_t processor) {
  return GlobalCpu().Processors(processor)->Vendor()->CacheStyle() == VendorCacheStyle::ExtendedLeaves;
}

}  // namespace

// A kind the chosen source does not describe, such as Level1Unified, still gets a detector, whose
// size is 0.
Ref<ICacheDetect> MakeCacheDetector(std::uint8_t processor, bool use_extended, CacheKind kind) {
  if (use_extended) return Make<TCacheByExtendedCpuid>(processor, kind);
  return Make<TCacheByDescriptor>(processor, kind);
}

Ref<ICacheDetect> TCpuSegmentedCache::Instruction() const {
  return MakeCacheDetector(processor_, use_extended_, CacheKind::Level1Instruction);
}
Ref<ICacheDetect> TCpuSegmentedCache::Data() const {
  return MakeCacheDetector(processor_, use_extended_, CacheKind::Level1Data);
}
Ref<ICacheDetect> TCpuSegmentedCache::Unified() const {
  return MakeCacheDetector(processor_, use_extended_, CacheKind::Level1Unified);
}

TProcessorCache::TProcessorCache(std::uint8_t processor)
    : processor_(processor), use_extended_(UsesExtendedLeaves(processor)) {}

Ref<ICpuSegmentedCache> TProcessorCache::Level1() const {
  return Make<TCpuSegmentedCache>(processor_, use_extended_);
}
Ref<ICacheDetect> TProcessorCache::Level2() const {
  return MakeCacheDetector(processor_, use_extended_, CacheKind::Level2);
}
Ref<ICacheDetect> TProcessorCache::Level3() const {
  return MakeCacheDetector(processor_, use_extended_, CacheKind::Level3);
}
Ref<ICacheDetect> TProcessorCache::Trace() const {
  return MakeCacheDetector(processor_, use_extended_, CacheKind::Trace);
}

}  // namespace divir
