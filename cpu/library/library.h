#pragma once
// The library's entry: the global TcxCpu, the processor count, the
// per-processor information object whose getters hand out every other kind
// of library object, and the library's start-up and finalization.

#include <cstdint>

#include "cpu/core/levels.h"
#include "cpu/core/machine_state.h"
#include "cpu/library/machine_topology.h"
#include "cpu/library/modern_information.h"
#include "cpu/core/object.h"
#include "cpu/cache/processor_cache.h"
#include "cpu/features/processor_errata.h"
#include "cpu/features/processor_features.h"
#include "cpu/naming/processor_name.h"
#include "cpu/features/processor_serial.h"
#include "cpu/features/processor_usage.h"
#include "cpu/speed/speed.h"
#include "platform/machine.h"
#include "cpu/core/values.h"
#include "cpu/core/vendor.h"

namespace divir {

class IProcessorCount : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{91847D4E-35C0-4F76-B116-E908E692780B}");
  // Processors the system reports.
  virtual Ref<ICpuNumber> Count() const = 0;
  // The sum of every processor's logical-processor count.
  virtual Ref<ICpuNumber> LogicalCount() const = 0;
};

class IProcessorInformation : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{4BCBA360-5FE4-4EDC-A027-ED0FDED6C598}");
  virtual Ref<IProcessorCache> Cache() const = 0;
  virtual Ref<IProcessorCpuid> Cpuid() const = 0;
  virtual Ref<IProcessorErrata> Errata() const = 0;
  virtual Ref<IProcessorFeatures> Features() const = 0;
  virtual Ref<IProcessorName> Name() const = 0;
  virtual Ref<IProcessorSerial> Serial() const = 0;
  virtual Ref<IProcessorSignature> Signature() const = 0;
  // Measures for a little over 200 ms on every call.
  virtual Ref<IProcessorSpeedInformation> Speed() const = 0;
  virtual Ref<IProcessorUsage> Usage() const = 0;
  virtual Ref<IProcessorVendor> Vendor() const = 0;
};

class TProcessorCount final : public RefCounted<IProcessorCount> {
 public:
  Ref<ICpuNumber> Count() const override;
  Ref<ICpuNumber> LogicalCount() const override;
};

class TProcessorInformation final : public RefCounted<IProcessorInformation> {
 public:
  explicit TProcessorInformation(std::uint8_t processor) : processor_(processor) {}
  Ref<IProcessorCache> Cache() const override;
  Ref<IProcessorCpuid> Cpuid() const override;
  Ref<IProcessorErrata> Errata() const override;
  Ref<IProcessorFeatures> Features() const override;
  Ref<IProcessorName> Name() const override;
  Ref<IProcessorSerial> Serial() const override;
  Ref<IProcessorSignature> Signature() const override;
  Ref<IProcessorSpeedInformation> Speed() const override;
  Ref<IProcessorUsage> Usage() const override;
  Ref<IProcessorVendor> Vendor() const override;

 private:
  const std::uint8_t processor_;
};

class TcxCpu {
 public:
  TcxCpu();
  // True when the system reports more than one processor; fixed at construction
  // (the pins ask the same state).
  bool MultiProcessor() const { return multi_processor_; }
  // No range check: an index beyond the last processor reads processor 0.
  Ref<IProcessorInformation> Processors(std::uint8_t index) const;
  Ref<IProcessorCount> ProcessorCount() const;
  // Today's facts of a processor, beside the classic ones; the same index rule.
  Ref<IProcessorModern> Modern(std::uint8_t index) const;
  // The packages and core types of processors 0 to 255 (at most).
  Ref<IMachineTopology> Topology() const;

 private:
  bool multi_processor_;
};

// The one library entry, made on first use.
TcxCpu& GlobalCpu();

// Start-up: copies the table texts and asks the current machine whether it
// can set affinity. It runs by itself when the program starts; a program or
// test that chooses another machine starts the library again, which also
// forgets the global entry so that it is made anew for that machine.
void StartLibrary();
// Releases the texts of the library's tables.
void FinalizeLibrary();

// Chooses `machine` and starts the library again on it for the lifetime of
// this object; then chooses the machine chosen before and starts the library
// again on that. The caller keeps `machine` alive meanwhile.
class ScopedMachine {
 public:
  explicit ScopedMachine(platform::Machine& machine);
  ~ScopedMachine();
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

 private:
  platform::Machine& previous_;
};

}  // namespace divir
