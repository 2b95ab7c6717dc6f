#pragma once
// What a processor is called: its own brand string when it reports all the
// leaves that hold one, otherwise the name its vendor's lookup composes.

#include <cstdint>
#include <string>

#include "cpu/naming/name_detect.h"
#include "cpu/core/values.h"
#include "cpu/core/vendor.h"

namespace divir {

class IProcessorName : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{56301CB6-0B6B-4E31-BFF8-0B0E0029EB5A}");
  virtual std::string AsString() const = 0;
  // True when the name comes from a vendor lookup, not from the brand string.
  virtual Ref<ICpuBoolean> FromLookup() const = 0;
};

class TProcessorName final : public RefCounted<IProcessorName> {
 public:
  // Decides once, here, whether the name comes from the brand string.
  explicit TProcessorName(std::uint8_t processor);
  // The brand string trimmed at both ends, or the lookup's name as it comes.
  std::string AsString() const override;
  Ref<ICpuBoolean> FromLookup() const override { return MakeBoolean(from_lookup_); }

 private:
  const std::uint8_t processor_;
  const bool from_lookup_;
};

// The lookup that names a processor of `vendor` without a brand string; the
// unknown vendor's for any number outside the vendor table.
Ref<IProcessorNameDetect> MakeNameLookup(CpuVendorId vendor, std::uint8_t processor);

}  // namespace divir
