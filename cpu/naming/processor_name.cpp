/*
 * Chooses where a processor's name comes from and fetches it. The constructor compares the highest
 * CPUID leaf with the last one a brand string occupies and stores the outcome. AsString then trims
 * the raw brand string or asks the vendor's lookup, reading the processor again on each call.
 */
#include "cpu/naming/processor_name.h"

#include "cpu/naming/brand_string.h"
#include "cpu/naming/family_model_lookup.h"
#include "cpu/naming/intel_lookup.h"
#include "cpu/library/library.h"

namespace divir {
namespace {

// The last leaf the brand-string reader needs, per leaf range.
constexpr std::uint32_t kLastBrandLeaf = 0x80000004U;
constexpr std::uint32_t kLastTransmetaBrandLeaf = 0x80860006U;

// All brand leaves must be there: a highest extended leaf of 0x80000003 still needs the lookup,
// while 0x80000004 does not. Transmeta is judged by its own leaf range, matching the one the
// brand-string reader uses.
bool NeedsLookup(std::uint8_t processor) {
  const Ref<IProcessorInformation> info = GlobalCpu().Processors(processor);
  if (info->Vendor()->VendorId() == CpuVendorId::Transmeta) {
    return info->Cpuid()->Transmeta()->HighestLeaf()->Value() < kLastTransmetaBrandLeaf;
  }
  return info->Cpuid()->Extended()->HighestLeaf()->Value() < kLastBrandLeaf;
}

}  // namespace

Ref<IProcessorNameDetect> MakeNameLookup(CpuVendorId vendor, std::uint8_t processor) {
  switch (vendor) {
    case CpuVendorId::Intel: return Make<TIntelProcessorLookup>(processor);
    case CpuVendorId::Amd: return Make<TAmdProcessorLookup>(processor);
    case CpuVendorId::Cyrix: return Make<TCyrixProcessorLookup>(processor);
    case CpuVendorId::Centaur: return Make<TIdtProcessorLookup>(processor);
    case CpuVendorId::NexGen: return Make<TNexGenProcessorLookup>(processor);
    case CpuVendorId::Umc: return Make<TUmcProcessorLookup>(processor);
    case CpuVendorId::Rise: return Make<TRiseProcessorLookup>(processor);
    case CpuVendorId::Transmeta: return Make<TTransmetaProcessorLookup>(processor);
    default: return Make<TUnknownProcessorLookup>(processor);
  }
}

TProcessorName::TProcessorName(std::uint8_t processor) : processor_(processor), from_lookup_(NeedsLookup(processor)) {}

std::string TProcessorName::AsString() const {
  // Leaves that hold only blanks give an empty name; the lookup is not tried after this choice.
  if (!from_lookup_) return TrimBrandString(Make<TProcessorNameDetect>(processor_)->AsString());
  return MakeNameLookup(GlobalCpu().Processors(processor_)->Vendor()->VendorId(), processor_)->AsString();
}

}  // namespace divir
