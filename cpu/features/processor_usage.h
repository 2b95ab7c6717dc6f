#pragma once
// A usage figure for one processor; the library always reports 0.

#include <cstdint>

#include "cpu/core/object.h"
#include "cpu/core/values.h"

namespace divir {

class IProcessorUsage : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{F19A23D5-5C2F-4510-830E-9D6339110F81}");
  virtual Ref<ICpuNumber> Current() const = 0;
};

class TProcessorUsage final : public RefCounted<IProcessorUsage> {
 public:
  explicit TProcessorUsage(std::uint8_t processor) : processor_(processor) {}
  Ref<ICpuNumber> Current() const override { return MakeNumber(0); }

 private:
  [[maybe_unused]] const std::uint8_t processor_;
};

}  // namespace divir
