#pragma once
// The vendor lookups that name a processor from its family and model alone,
// each with its own table: AMD, Cyrix, IDT (Centaur), NexGen, UMC, Rise,
// Transmeta (no entries) and the unknown vendor (no entries). A processor the
// table does not hold gets the vendor's fallback name.

#include <cstdint>
#include <string>

#include "cpu/naming/name_detect.h"
#include "cpu/core/vendor.h"

namespace divir {

// The name of `processor` from the family/model table of `vendor`.
std::string NameByFamilyModel(std::uint8_t processor, CpuVendorId vendor);

template <CpuVendorId Vendor>
class TFamilyModelLookup final : public RefCounted<IProcessorNameDetect> {
 public:
  explicit TFamilyModelLookup(std::uint8_t processor) : processor_(processor) {}
  std::string AsString() const override { return NameByFamilyModel(processor_, Vendor); }

 private:
  const std::uint8_t processor_;
};

using TAmdProcessorLookup = TFamilyModelLookup<CpuVendorId::Amd>;
using TCyrixProcessorLookup = TFamilyModelLookup<CpuVendorId::Cyrix>;
using TIdtProcessorLookup = TFamilyModelLookup<CpuVendorId::Centaur>;
using TNexGenProcessorLookup = TFamilyModelLookup<CpuVendorId::NexGen>;
using TUmcProcessorLookup = TFamilyModelLookup<CpuVendorId::Umc>;
using TRiseProcessorLookup = TFamilyModelLookup<CpuVendorId::Rise>;
using TTransmetaProcessorLookup = TFamilyModelLookup<CpuVendorId::Transmeta>;
// "Unknown " and the signature text, whatever the processor.
using TUnknownProcessorLookup = TFamilyModelLookup<CpuVendorId::Unknown>;

}  // namespace divir
