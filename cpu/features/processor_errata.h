#pragma once
// Two known processor flaws: the floating-point division flaw, and the one
// AMD stepping (family 6, model 3, stepping 0) known to be flawed.

#include <cstdint>

#include "cpu/core/object.h"
#include "cpu/core/values.h"

namespace divir {

class IProcessorErrata : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{AB5C614B-4D0F-4177-94FD-37930BE39048}");
  // The division test failed on the processor running the caller.
  virtual Ref<ICpuBoolean> FdivFlaw() const = 0;
  virtual Ref<ICpuBoolean> FlawedStepping() const = 0;
};

class TProcessorErrata final : public RefCounted<IProcessorErrata> {
 public:
  explicit TProcessorErrata(std::uint8_t processor) : processor_(processor) {}
  Ref<ICpuBoolean> FdivFlaw() const override;
  Ref<ICpuBoolean> FlawedStepping() const override;

 private:
  const std::uint8_t processor_;
};

}  // namespace divir
