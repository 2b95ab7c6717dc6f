/*
 * Names a processor by searching one vendor's table for its exact family and model. The header's
 * class template passes the vendor as a constant, so this code does not check it against the
 * processor. A matching row yields a text number, which is loaded at once; without a match the
 * vendor and the signature go to FallbackName.
 */
#include "cpu/naming/family_model_lookup.h"

#include <span>

#include "cpu/naming/fallback_name.h"
#include "cpu/library/library.h"
#include "platform/texts.h"

namespace divir {
namespace {

using platform::TextId;

struct FamilyModelName {
  std::uint32_t family;
  std::uint32_t model;
  TextId name;
};

// Rows match exactly, with no ranges: family 5 model 8 gives NameAmdK6_2, while family 5 model 10
// has no row and gets the fallback name.
constexpr FamilyModelName kAmdNames[] = {
    {4, 3, TextId::NameAmdAM486DX2}, {4, 7, TextId::NameAmdAM486DX2}, {4, 8, TextId::NameAmdAM486DX2},
    {4, 9, TextId::NameAmdAM486DX2}, {4, 14, TextId::NameAmdAM5x86},  {4, 15, TextId::NameAmdAM5x86},
    {5, 0, TextId::NameAmdK5},       {5, 1, TextId::NameAmdK5},       {5, 2, TextId::NameAmdK5},
    {5, 3, TextId::NameAmdK5},       {5, 6, TextId::NameAmdK6},       {5, 7, TextId::NameAmdK6},
    {5, 8, TextId::NameAmdK6_2},     {5, 9, TextId::NameAmdK6III},    {5, 13, TextId::NameAmdK6III},
};

constexpr FamilyModelName kCyrixNames[] = {
    {4, 4, TextId::NameCyrixMediaGX}, {4, 9, TextId::NameCyrixCx5x86}, {5, 2, TextId::NameCyrix6x86},
    {5, 4, TextId::NameCyrixGXm},     {6, 0, TextId::NameCyrix6x86MX}, {6, 5, TextId::NameCyrixM2},
    {6, 6, TextId::NameViaCyrixIII},  {6, 7, TextId::NameViaCyrixIII}, {6, 8, TextId::NameViaCyrixIII},
};

constexpr FamilyModelName kIdtNames[] = {
    {5, 4, TextId::NameIdtWinChip},
    {5, 8, TextId::NameIdtWinChip2},
    {5, 9, TextId::NameIdtWinChip3},
};

constexpr FamilyModelName kNexGenNames[] = {
    {5, 0, TextId::NameNexGenNx586},
};

constexpr FamilyModelName kUmcNames[] = {
    {4, 1, TextId::NameUmcU5D},
    {4, 2, TextId::NameUmcU5D},
};

constexpr FamilyModelName kRiseNames[] = {
    {5, 0, TextId::NameRiseIDragon},
    {5, 2, TextId::NameRiseIDragonII},
};

// Transmeta and the unknown vendor have no table: they always get the fallback name.
std::span<const FamilyModelName> NamesOf(CpuVendorId vendor) {
  // The spans point at constant tables with static lifetime, so they stay valid after the return.
  // Intel would also reach the default, because its names come from TIntelProcessorLookup.
  switch (vendor) {
    case CpuVendorId::Amd: return kAmdNames;
    case CpuVendorId::Cyrix: return kCyrixNames;
    case CpuVendorId::Centaur: return kIdtNames;
    case CpuVendorId::NexGen: return kNexGenNames;
    case CpuVendorId::Umc: return kUmcNames;
    case CpuVendorId::Rise: return kRiseNames;
    default: return {};
  }
}

}  // namespace

std::string NameByFamilyModel(std::uint8_t processor, CpuVendorId vendor) {
  const Ref<IProcessorSignature> signature = GlobalCpu().Processors(processor)->Signature();
  const std::uint32_t family = signature->Family()->Value()->Value();
  const std::uint32_t model = signature->Model()->Value()->Value();
  // No pair of family and model occurs twice within a table, so row order does not matter here. An
  // empty span skips the loop.
  for (const FamilyModelName& row : NamesOf(vendor)) {
    if (row.family == family && row.model == model) return platform::LoadText(row.name);
  }
  return FallbackName(vendor, *signature);
}

}  // namespace divir
