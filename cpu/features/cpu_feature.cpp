/*
 * Answers a feature's bit and texts from its fixed catalogue row; only Available() asks the
 * processor, testing that bit in the word kind_ selects.
 */
#include "cpu/features/cpu_feature.h"

#include <stdexcept>

#include "cpu/core/bit_field.h"
#include "cpu/core/cpuid.h"
#include "cpu/features/feature_descriptions.h"
#include "platform/texts.h"

namespace divir {

std::string TUnknownFeature::ShortName() const { return platform::LoadText(platform::TextId::UnknownFeatureShortName); }

std::string TUnknownFeature::Description() const {
  return platform::LoadText(platform::TextId::UnknownFeatureDescription);
}

TCpuFeature::TCpuFeature(std::uint8_t processor, std::uint8_t row, FeatureSetKind kind)
    : processor_(processor), row_(row), kind_(kind) {
  // The getters index the catalogue unchecked, so kNoFeature (255) must be refused here.
  if (row >= kFeatureRowCount) throw std::out_of_range("no such feature catalogue row");
}

std::uint8_t TCpuFeature::Bit() const { return FeatureCatalogue()[row_].Bit; }
std::string TCpuFeature::ShortName() const { return FeatureCatalogue()[row_].ShortName; }
std::string TCpuFeature::Description() const { return FeatureDescription(row_); }

Ref<ICpuBoolean> TCpuFeature::Available() const {
  // The questions of a TCpuid and of its Supported(), in that order.
  const std::uint32_t leaf = FeatureWordLeaf(kind_);
  const CpuidRegisters registers = PinnedCpuid(processor_, leaf);
  // A leaf out of range can return another leaf's data, so its registers are dropped.
  if (!IsCpuidLeafSupported(processor_, leaf)) return MakeBoolean(false);
  // Every kind but StandardEcx reads EDX; an undefined kind such as 9 thus tests leaf 1 EDX.
  const std::uint32_t word = kind_ == FeatureSetKind::StandardEcx ? registers.ecx : registers.edx;
  return MakeBoolean(BitsOf(word, Bit(), 1) != 0);
}

}  // namespace divir
