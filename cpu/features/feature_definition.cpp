#include "cpu/features/feature_definition.h"

#include "cpu/library/library.h"

namespace divir {

TFeatureSetDefinition::TFeatureSetDefinition(std::uint8_t processor, FeatureSetKind kind)
    : processor_(processor), kind_(kind), style_(GlobalCpu().Processors(processor)->Vendor()->FeatureStyle()) {
  // Rows for every processor first, then the vendor's own rows over them.
  Fill(VendorFeatureStyle::None);
  if (style_ != VendorFeatureStyle::None) Fill(style_);
  for (const Slot& slot : slots_) {
    if (slot.row != kNoFeature) ++count_;
  }
}

void TFeatureSetDefinition::Fill(VendorFeatureStyle style) {
  const auto& catalogue = FeatureCatalogue();
  for (std::size_t row = 0; row < catalogue.size(); ++row) {
    const TFeatureDetail& detail = catalogue[row];
    if (detail.FeatureStyle != style || !HasKind(detail.Kinds, kind_)) continue;
    slots_[detail.Bit] = {static_cast<std::uint8_t>(row), detail.ShortName};
  }
}

std::uint8_t TFeatureSetDefinition::DefinitionIndex(std::uint8_t bit) const {
  return bit < slots_.size() ? slots_[bit].row : kNoFeature;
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
  for (std::size_t bit = 0; bit < slots_.size(); ++bit) {
    if (slots_[bit].row != kNoFeature && slots_[bit].short_name == wanted) return static_cast<std::uint8_t>(bit);
  }
  return kNoFeature;
}

}  // namespace divir
