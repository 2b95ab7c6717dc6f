#pragma once
// The library's own clock measurement: the time-stamp counter against the
// high-resolution counter over 200 ms, in a worker thread at time-critical
// priority, and the nominal rate snapped to the usual steps in each hundred MHz.

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "cpu/core/values.h"

namespace divir {

class IProcessorSpeedInformation : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{E7579AF4-7BC0-434F-BC3F-E521D8A28D79}");
  virtual Ref<ICpuNumber> Measured() const = 0;
  virtual Ref<ICpuNumber> Nominal() const = 0;
  // The AMD model rating ("1500+") at the nominal rate; empty when there is none.
  virtual std::string ModelRating() const = 0;
};

// The clock rate in MHz seen over a 200 ms sleep on `machine`; 0 when the
// high-resolution counter has no frequency or did not move.
double MeasureClockMhz(platform::Machine& machine);
// Runs MeasureClockMhz in a worker thread at time-critical priority, waits for
// it and truncates the result to whole MHz (0 for anything outside 0 to 2^32 - 1).
std::uint32_t MeasureWholeMhz();
// Snaps whole MHz to the nearest of 0, 17, 20, 33, 50, 60, 66, 67, 80, 83, 90
// and 100 within its hundred; ties go up.
std::uint32_t NormaliseMhz(std::uint32_t mhz);

class TProcessorSpeedInformation final : public RefCounted<IProcessorSpeedInformation> {
 public:
  // Measures at once: blocks for a little over 200 ms.
  explicit TProcessorSpeedInformation(std::uint8_t processor);
  Ref<ICpuNumber> Measured() const override { return MakeNumber(measured_mhz_); }
  Ref<ICpuNumber> Nominal() const override { return MakeNumber(nominal_mhz_); }
  std::string ModelRating() const override;

 private:
  const std::uint8_t processor_;
  const std::uint32_t measured_mhz_;
  const std::uint32_t nominal_mhz_;
};

}  // namespace divir
