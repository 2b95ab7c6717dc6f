#pragma once
// A processor's cache hierarchy, level by level, as an object of the library.

#include <cstdint>
#include <vector>

#include "cpu/cache/cache_levels.h"
#include "cpu/core/object.h"

namespace divir {

class IProcessorCacheLevels : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{BAC9EAD2-994A-40FC-A849-19AD363242C3}");
  virtual std::vector<CacheLevel> Levels() const = 0;
};

class TProcessorCacheLevels final : public RefCounted<IProcessorCacheLevels> {
 public:
  explicit TProcessorCacheLevels(std::uint8_t processor) : levels_(CacheLevelsOf(ProcessorRegisters(processor))) {}
  std::vector<CacheLevel> Levels() const override { return levels_; }

 private:
  const std::vector<CacheLevel> levels_;
};

}  // namespace divir
