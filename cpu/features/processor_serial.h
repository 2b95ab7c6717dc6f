#pragma once
// The processor serial number: whether the processor offers it, and the
// number read from CPUID leaf 3 as hexadecimal text.

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/core/cpuid.h"

namespace divir {

class IProcessorSerial : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{32A2653B-6B5D-4337-A4DA-50ABDA435450}");
  // The "PSN" feature (kSerialNumberBit of leaf 1 EDX).
  virtual Ref<ICpuBoolean> Available() const = 0;
  // Groups of four hexadecimal digits joined by "-".
  virtual std::string AsString() const = 0;
  // The same digits without separators.
  virtual std::string AsDigits() const = 0;
};

class TProcessorSerial final : public RefCounted<IProcessorSerial> {
 public:
  // Runs leaf 3 twice now; the texts read those registers ever after.
  explicit TProcessorSerial(std::uint8_t processor);

  Ref<ICpuBoolean> Available() const override;
  std::string AsString() const override;
  std::string AsDigits() const override;

 private:
  // The serial number's words in the order they are written.
  std::vector<std::uint32_t> Words() const;

  const std::uint8_t processor_;
  const Ref<ICpuid> first_;   // gives EAX and EBX
  const Ref<ICpuid> second_;  // gives EDX and ECX
};

}  // namespace divir
