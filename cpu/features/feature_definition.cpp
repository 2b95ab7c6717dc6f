#include "cpu/features/feature_definition.h"

#include "cpu/library/library.h"

namespace divir {
namespace {

constexpr std::size_t kStyleCount = 4;  // VendorFeatureStyle 0 to 3
constexpr std::size_t kKindCount = 8;   // the kinds a row's set can hold

}  // namespace

const TFeatureSetDefinition::Definitions& TFeatureSetDefinition::DefinitionsOf(VendorFeatureStyle style,
                                                                                  FeatureSetKind kind) {
  static const auto table = [] {
    std::array<std::array<Definitions, kKindCount>, kStyleCount> made{};
    const auto& catalogue = FeatureCatalogue();
    for (std::size_t s = 0; s < kStyleCount; ++s) {
      for (std::size_t k = 0; k < kKindCount; ++k) {
        const auto of_kind = static_cast<FeatureSetKind>(k);
        Definitions& definitions = made[s][k];
        definitions.row_of_bit.fill(kNoFeature);
        const auto fill = [&](VendorFeatureStyle row_style) {
          for (std::size_t row = 0; row < catalogue.size(); ++row) {
            const TFeatureDetail& detail = catalogue[row];
            if (detail.FeatureStyle != row_style || !HasKind(detail.Kinds, of_kind)) continue;
            definitions.row_of_bit[detail.Bit] = static_cast<std::uint8_t>(row);
          }
        };
        // Rows for every processor first, then the vendor's own rows over them.
        fill(VendorFeatureStyle::None);
        if (s != 0) fill(static_cast<VendorFeatureStyle>(s));
        for (const std::uint8_t row : definitions.row_of_bit) {
          if (row != kNoFeature) ++definitions.count;
        }
      }
    }
    return made;
  }();
  // A kind beyond 7 is in no row's set, as kind 0 is.
  const auto k = static_cast<std::size_t>(kind);
  return table[static_cast<std::size_t>(style)][k < kKindCount ? k : 0];
}

TFeatureSetDefinition::TFeatureSetDefinition(std::uint8_t processor, FeatureSetKind kind)
    : processor_(processor),
      definitions_(DefinitionsOf(GlobalCpu().Processors(processor)->Vendor()->FeatureStyle(), kind)) {}

std::uint8_t TFeatureSetDefinition::DefinitionIndex(std::uint8_t bit) const {
  return bit < definitions_.row_of_bit.size() ? definitions_.row_of_bit[bit] : kNoFeature;
}

std::uint8_t TFeatureSetDefinition::QuirkIndexOf(const std::string& name) const {
  const Ref<IProcessorInformation> processor = GlobalCpu().Processors(processor_);
  const Ref<IProcessorVendor> vendor = processor->Vendor();
  const VendorFeatureStyle style = vendor->FeatureStyle();
  if (style != VendorFeatureStyle::AmdStyle && style != VendorFeatureStyle::CyrixStyle) return kNoFeature;

  const CpuVendorId id = vendor->VendorId();
  std::uint8_t result = kNoFeature;
  if (name == "MMX+") {
    // AMD reports extended MMX at bit 22, Cyrix at bit 24, whatever the word.
    if (id == CpuVendorId::Amd) result = 22;
    if (id == CpuVendorId::Cyrix) result = 24;
  }
  if ((name == "PGE" || name == "SEP") && id == CpuVendorId::Amd) {
    const Ref<IProcessorSignature> signature = processor->Signature();
    const std::uint32_t family = signature->Family()->Value()->Value();
    // The first K5 reports global pages at bit 9; family 6 reports fast
    // system calls at bit 10.
    if (name == "PGE" && family == 5 && signature->Model()->Value()->Value() == 0) result = 9;
    if (name == "SEP" && family == 6) result = 10;
  }
  return result;
}

std::uint8_t TFeatureSetDefinition::IndexOf(const std::string& name) const {
  const std::string wanted = UpperCaseAscii(name);
  const std::uint8_t quirk = QuirkIndexOf(wanted);
  // A quirk's bit stands whether or not that bit has a definition here.
  if (quirk != kNoFeature) return quirk;
  for (std::size_t bit = 0; bit < definitions_.row_of_bit.size(); ++bit) {
    const std::uint8_t row = definitions_.row_of_bit[bit];
    if (row != kNoFeature && wanted == FeatureCatalogue()[row].ShortName) return static_cast<std::uint8_t>(bit);
  }
  return kNoFeature;
}

}  // namespace divir
