#include "cpu/core/vendor.h"

#include <array>

#include "cpu/core/cpuid.h"
#include "cpu/core/register_view.h"

namespace divir {
namespace {

// The Cyrix row names "Via Technologies Inc", as the Centaur row does: Via
// bought Cyrix, and the table has always said so. Every short name ends in
// one blank; so does the UMC signature, which is twelve characters long.
using Feature = VendorFeatureStyle;
using Cache = VendorCacheStyle;

constexpr std::array<TCpuVendorInfo, 9> kVendors = {{
    {"BadCpuVendor", "Unknown ", "Unknown Vendor", Feature::None, Cache::Descriptors},
    {"GenuineIntel", "Intel ", "Intel Corporation", Feature::Intel, Cache::Descriptors},
    {"AuthenticAMD", "AMD ", "Advanced Micro Devices", Feature::AmdStyle, Cache::ExtendedLeaves},
    {"CyrixInstead", "Cyrix ", "Via Technologies Inc", Feature::CyrixStyle, Cache::CyrixDescriptors},
    {"CentaurHauls", "Via ", "Via Technologies Inc", Feature::None, Cache::ExtendedLeaves},
    {"NexGenDriven", "NexGen ", "NexGen Inc", Feature::None, Cache::Descriptors},
    {"UMC UMC UMC ", "UMC ", "United Microelectronics Corp", Feature::None, Cache::Descriptors},
    {"RiseRiseRise", "Rise ", "Rise Technology", Feature::None, Cache::Descriptors},
    {"GenuineTMx86", "Transmeta ", "Transmeta", Feature::AmdStyle, Cache::ExtendedLeaves},
}};

}  // namespace

const TCpuVendorInfo& VendorInfo(CpuVendorId id) {
  const auto row = static_cast<std::size_t>(id);
  return row >= 1 && row <= kVendors.size() ? kVendors[row - 1] : kVendors[0];
}

CpuVendorId IdentifyVendor(const std::string& vendor_string) {
  for (std::size_t row = 1; row <= kVendors.size(); ++row) {
    if (vendor_string == kVendors[row - 1].Signature) return static_cast<CpuVendorId>(row);
  }
  return CpuVendorId::Unknown;
}

TProcessorVendor::TProcessorVendor(std::uint8_t processor)
    : processor_(processor), vendor_id_(IdentifyVendor(VendorStringOf(PinnedCpuid(processor, 0)))) {}

}  // namespace divir
