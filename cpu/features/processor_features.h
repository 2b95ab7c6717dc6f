#pragma once
// The feature words of one processor: a feature set per word, and the search
// for a feature by short name across the words.

#include <cstdint>
#include <string>

#include "cpu/features/cpu_feature.h"
#include "cpu/features/feature_definition.h"

namespace divir {

class ICpuFeatureSet : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{BE12A2FD-F96D-4754-BE17-90E0640E24AD}");
  // Whether the processor offers the CPUID leaf of this word.
  virtual Ref<ICpuBoolean> Available() const = 0;
  // Defined bits; 0 when the word is not available.
  virtual Ref<ICpuNumber> Count() const = 0;
  // The feature defined at `bit`, or the unknown feature.
  virtual Ref<ICpuFeature> FeatureByBit(std::uint8_t bit) const = 0;
  // The feature whose short name this is (any letter case, with the vendor
  // quirks), or the unknown feature.
  virtual Ref<ICpuFeature> FeatureByName(const std::string& name) const = 0;
};

class IProcessorFeatures : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{9984FB6A-0598-4535-A5DB-0B3E07C3F179}");
  virtual Ref<ICpuFeatureSet> Standard() const = 0;
  virtual Ref<ICpuFeatureSet> StandardEcx() const = 0;
  virtual Ref<ICpuFeatureSet> Extended() const = 0;
  virtual Ref<ICpuFeatureSet> PowerManagement() const = 0;
  // Looks in the word of the first catalogue row with this short name.
  virtual Ref<ICpuFeature> FeatureByName(const std::string& name) const = 0;
};

class TCpuFeatureSet final : public RefCounted<ICpuFeatureSet> {
 public:
  TCpuFeatureSet(std::uint8_t processor, FeatureSetKind kind);

  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> Count() const override;
  Ref<ICpuFeature> FeatureByBit(std::uint8_t bit) const override;
  Ref<ICpuFeature> FeatureByName(const std::string& name) const override;

 private:
  const std::uint8_t processor_;
  const FeatureSetKind kind_;
  const Ref<TFeatureSetDefinition> definition_;
};

class TProcessorFeatures final : public RefCounted<IProcessorFeatures> {
 public:
  explicit TProcessorFeatures(std::uint8_t processor) : processor_(processor) {}

  Ref<ICpuFeatureSet> Standard() const override;
  Ref<ICpuFeatureSet> StandardEcx() const override;
  Ref<ICpuFeatureSet> Extended() const override;
  Ref<ICpuFeatureSet> PowerManagement() const override;
  Ref<ICpuFeature> FeatureByName(const std::string& name) const override;

 private:
  Ref<ICpuFeatureSet> SetOf(FeatureSetKind kind) const { return Make<TCpuFeatureSet>(processor_, kind); }

  const std::uint8_t processor_;
};

}  // namespace divir
