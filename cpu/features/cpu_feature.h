#pragma once
// One processor feature: its bit, names and whether the processor has it.
// TCpuFeature answers for a catalogue row; TUnknownFeature stands for a bit
// or name that has no definition.

#include <cstdint>
#include <string>

#include "cpu/features/feature_catalogue.h"
#include "cpu/core/object.h"
#include "cpu/core/values.h"

namespace divir {

class ICpuFeature : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{E9839DDC-FD8D-4D79-BF89-C85FE5F54EB2}");
  virtual std::uint8_t Bit() const = 0;
  virtual std::string ShortName() const = 0;
  virtual std::string Description() const = 0;
  virtual Ref<ICpuBoolean> Available() const = 0;
};

// Bit 255, "RES", "Reserved or unused", never available.
class TUnknownFeature final : public RefCounted<ICpuFeature> {
 public:
  std::uint8_t Bit() const override { return kNoFeature; }
  std::string ShortName() const override;
  std::string Description() const override;
  Ref<ICpuBoolean> Available() const override { return MakeBoolean(false); }
};

class TCpuFeature final : public RefCounted<ICpuFeature> {
 public:
  // `row` is a catalogue row (below kFeatureRowCount); `kind` the word it was found in.
  TCpuFeature(std::uint8_t processor, std::uint8_t row, FeatureSetKind kind);

  std::uint8_t Bit() const override;
  std::string ShortName() const override;
  std::string Description() const override;
  // Runs the word's CPUID leaf again on every call.
  Ref<ICpuBoolean> Available() const override;

 private:
  const std::uint8_t processor_;
  const std::uint8_t row_;
  const FeatureSetKind kind_;
};

}  // namespace divir
