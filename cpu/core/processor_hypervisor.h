#pragma once
// The hypervisor a processor runs under, as an object of the library.

#include <cstdint>
#include <optional>

#include "cpu/core/hypervisor.h"
#include "cpu/core/object.h"

namespace divir {

class IProcessorHypervisor : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{91F8E8B2-6928-45F3-8859-B701B6DD6542}");
  // Nothing on a processor that says it runs on the bare machine.
  virtual std::optional<Hypervisor> Value() const = 0;
};

class TProcessorHypervisor final : public RefCounted<IProcessorHypervisor> {
 public:
  explicit TProcessorHypervisor(std::uint8_t processor) : value_(HypervisorOf(ProcessorRegisters(processor))) {}
  std::optional<Hypervisor> Value() const override { return value_; }

 private:
  const std::optional<Hypervisor> value_;
};

}  // namespace divir
