/*
 * Looks up CPUID feature bits for one processor, by bit number or by short name. A set binds the
 * processor to one word kind, and its TFeatureSetDefinition turns a name into a bit and a bit into
 * a table row. A search across words picks the word from the catalogue first, then asks that
 * word's set; a failed lookup ends in the unknown feature object, not in null.
 */
#include "cpu/features/processor_features.h"

#include "cpu/core/cpuid.h"

namespace divir {
namespace {

// Kinds outside 1 to 4 are turned away before a leaf is sought for them. With a highest extended
// leaf of 0x80000004, a word in leaf 0x80000001 is available and one in leaf 0x80000007 is not.
bool IsWordAvailable(std::uint8_t processor, FeatureSetKind kind) {
  const auto k = static_cast<unsigned>(kind);
  if (k < 1 || k > 4) return false;
  const std::uint32_t leaf = FeatureWordLeaf(kind);
  // The range's highest leaf as the processor's Cpuid()->Standard() or
  // Extended() reads it: its base leaf, run once.
  const CpuidRange range = CpuidRangeOf(leaf) == CpuidRange::Extended ? CpuidRange::Extended : CpuidRange::Standard;
  return PinnedCpuid(processor, BaseLeafOf(range)).eax >= leaf;
}

// The lowest of kinds 1 to 4 in `kinds`; 0 when there is none.
FeatureSetKind LowestWordOf(FeatureKinds kinds) {
  // The order of this list settles a tie: kinds holding both Standard and Extended give Standard.
  for (auto kind : {FeatureSetKind::Standard, FeatureSetKind::StandardEcx, FeatureSetKind::Extended,
                    FeatureSetKind::PowerManagement}) {
    if (HasKind(kinds, kind)) return kind;
  }
  return FeatureSetKind{0};
}

}  // namespace

TCpuFeatureSet::TCpuFeatureSet(std::uint8_t processor, FeatureSetKind kind)
    : processor_(processor), kind_(kind), definition_(new TFeatureSetDefinition(processor, kind)) {}

Ref<ICpuBoolean> TCpuFeatureSet::Available() const { return MakeBoolean(IsWordAvailable(processor_, kind_)); }

Ref<ICpuNumber> TCpuFeatureSet::Count() const {
  return Available()->Value() ? definition_->Count() : MakeNumber(0);
}

// Works from the definition alone, without asking Available(), so a defined bit gives a feature
// object even where the leaf is out of reach.
Ref<ICpuFeature> TCpuFeatureSet::FeatureByBit(std::uint8_t bit) const {
  const std::uint8_t row = definition_->DefinitionIndex(bit);
  if (row == kNoFeature) return Make<TUnknownFeature>();
  return Make<TCpuFeature>(processor_, row, kind_);
}

Ref<ICpuFeature> TCpuFeatureSet::FeatureByName(const std::string& name) const {
  // IndexOf gives a bit number, not a row, which is why the result goes through FeatureByBit.
  const std::uint8_t bit = definition_->IndexOf(name);
  if (bit == kNoFeature) return Make<TUnknownFeature>();
  return FeatureByBit(bit);
}

Ref<ICpuFeatureSet> TProcessorFeatures::Standard() const { return SetOf(FeatureSetKind::Standard); }
Ref<ICpuFeatureSet> TProcessorFeatures::StandardEcx() const { return SetOf(FeatureSetKind::StandardEcx); }
Ref<ICpuFeatureSet> TProcessorFeatures::Extended() const { return SetOf(FeatureSetKind::Extended); }
Ref<ICpuFeatureSet> TProcessorFeatures::PowerManagement() const { return SetOf(FeatureSetKind::PowerManagement); }

Ref<ICpuFeature> TProcessorFeatures::FeatureByName(const std::string& name) const {
  const std::string wanted = UpperCaseAscii(name);
  FeatureSetKind kind{0};
  for (const TFeatureDetail& detail : FeatureCatalogue()) {
    // Only the wanted name is upper-cased, so a row is found by a ShortName already in upper case.
    // The first match ends the search, even when its kinds give 0.
    if (wanted == detail.ShortName) {
      kind = LowestWordOf(detail.Kinds);
      break;
    }
  }
  // Kind 0 defines nothing, so a name in no row ends as the unknown feature.
  return SetOf(kind)->FeatureByName(name);
}

}  // namespace divir
