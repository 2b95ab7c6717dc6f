#pragma once
// Today's facts of one processor, reached beside the classic per-processor
// information: TcxCpu::Modern(index) hands out this entry, and each of its
// getters makes a new object of its kind for the processor.

#include <cstdint>

#include "cpu/cache/processor_cache_levels.h"
#include "cpu/core/object.h"
#include "cpu/core/processor_hypervisor.h"
#include "cpu/core/processor_topology.h"
#include "cpu/features/processor_flags.h"
#include "cpu/naming/processor_microarchitecture.h"

namespace divir {

class IProcessorModern : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{71F060E5-7433-4985-98B6-6EBBB03A26F2}");
  virtual Ref<IProcessorTopology> Topology() const = 0;
  virtual Ref<IProcessorCacheLevels> CacheLevels() const = 0;
  virtual Ref<IProcessorFlags> Flags() const = 0;
  virtual Ref<IProcessorMicroarchitecture> Microarchitecture() const = 0;
  virtual Ref<IProcessorHypervisor> Hypervisor() const = 0;
};

class TProcessorModern final : public RefCounted<IProcessorModern> {
 public:
  explicit TProcessorModern(std::uint8_t processor) : processor_(processor) {}
  Ref<IProcessorTopology> Topology() const override { return Make<TProcessorTopology>(processor_); }
  Ref<IProcessorCacheLevels> CacheLevels() const override { return Make<TProcessorCacheLevels>(processor_); }
  Ref<IProcessorFlags> Flags() const override { return Make<TProcessorFlags>(processor_); }
  Ref<IProcessorMicroarchitecture> Microarchitecture() const override {
    return Make<TProcessorMicroarchitecture>(processor_);
  }
  Ref<IProcessorHypervisor> Hypervisor() const override { return Make<TProcessorHypervisor>(processor_); }

 private:
  const std::uint8_t processor_;
};

}  // namespace divir
