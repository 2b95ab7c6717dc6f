#pragma once
// Which catalogue row names each bit of one feature word on one processor,
// and the search for a bit by short name with its vendor quirks.

#include <array>
#include <cstdint>
#include <string>

#include "cpu/features/feature_catalogue.h"
#include "cpu/core/object.h"
#include "cpu/core/values.h"

namespace divir {

class IFeatureSetDefinition : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{0B144673-3BB4-4A10-84C2-969305D9F1FD}");
  // The bit whose definition has this short name (any letter case), or
  // kNoFeature.
  virtual std::uint8_t IndexOf(const std::string& name) const = 0;
  // The number of bits that have a definition.
  virtual Ref<ICpuNumber> Count() const = 0;
};

class TFeatureSetDefinition final : public RefCounted<IFeatureSetDefinition> {
 public:
  // Holds all 32 slots at once; the processor is asked only for its vendor.
  TFeatureSetDefinition(std::uint8_t processor, FeatureSetKind kind);

  std::uint8_t IndexOf(const std::string& name) const override;
  Ref<ICpuNumber> Count() const override { return MakeNumber(static_cast<std::uint32_t>(definitions_.count)); }

  // The catalogue row held for `bit`; kNoFeature when the bit has no
  // definition or lies beyond bit 31.
  std::uint8_t DefinitionIndex(std::uint8_t bit) const;

 private:
  // The catalogue row of each bit of one vendor style and word (kNoFeature
  // where none), and how many have a row: fixed by the catalogue, so made
  // once for each.
  struct Definitions {
    std::array<std::uint8_t, 32> row_of_bit;
    std::int32_t count = 0;
  };
  static const Definitions& DefinitionsOf(VendorFeatureStyle style, FeatureSetKind kind);

  // The bit a vendor quirk assigns to `name`, or kNoFeature.
  std::uint8_t QuirkIndexOf(const std::string& name) const;

  const std::uint8_t processor_;
  // Chosen by the vendor's feature style when the definition is made.
  const Definitions& definitions_;
};

}  // namespace divir
