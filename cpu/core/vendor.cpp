#include "cpu/core/vendor.h"

#include <array>

#include "cpu/core/cpuid.h"

namespace divir {
namespace {

// The Cyrix row names "Via Technologies Inc", as the Centaur row does: Via
// bought Cyrix, and the table has always said so. Every short name ends in
// one blank; so does the UMC signature, which is twelve characters long.
constexpr std::array<TCpuVendorInfo, 9> kVendors = {{
    {"BadCpuVendor", "Unknown ", "Unknown Vendor", 0, 0},
    {"GenuineIntel", "Intel ", "Intel Corporation", 1, 0},
    {"AuthenticAMD", "AMD ", "Advanced Micro Devices", 2, 1},
    {"CyrixInstead", "Cyrix ", "Via Technologies Inc", 3, 2},
    {"CentaurHauls", "Via ", "Via Technologies Inc", 0, 1},
    {"NexGenDriven", "NexGen ", "NexGen Inc", 0, 0},
    {"UMC UMC UMC ", "UMC ", "United Microelectronics Corp", 0, 0},
    {"RiseRiseRise", "Rise ", "Rise Technology", 0, 0},
    {"GenuineTMx86", "Transmeta ", "Transmeta", 2, 1},
}};

std::string VendorStringOf(std::uint8_t processor) {
  const Ref<ICpuid> leaf0 = RunCpuid(processor, 0);
  return leaf0->Ebx()->AsChars() + leaf0->Edx()->AsChars() + leaf0->Ecx()->AsChars();
}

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
    : processor_(processor), vendor_id_(IdentifyVendor(VendorStringOf(processor))) {}

}  // namespace divir
