#pragma once
// The fixed catalogue of processor feature flags: which bit of which feature
// word carries which feature, for every processor or for one vendor style.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "cpu/core/vendor.h"
#include "platform/texts.h"

namespace divir {

// A feature word. Every value 0 to 255 is accepted; only 1 to 4 have rows.
enum class FeatureSetKind : std::uint8_t {
  Standard = 1,         // CPUID leaf 1, EDX
  StandardEcx = 2,      // CPUID leaf 1, ECX
  Extended = 3,         // CPUID leaf 0x80000001, EDX
  PowerManagement = 4,  // CPUID leaf 0x80000007, EDX
};

// The CPUID leaf that holds a word: 0x80000001 for Extended, 0x80000007 for
// PowerManagement, leaf 1 for both standard words and for any other kind.
constexpr std::uint32_t FeatureWordLeaf(FeatureSetKind kind) {
  switch (kind) {
    case FeatureSetKind::Extended: return 0x80000001U;
    case FeatureSetKind::PowerManagement: return 0x80000007U;
    default: return 1;
  }
}

// The kinds a row belongs to, one bit per kind (bit k = kind k, k from 0 to 7).
using FeatureKinds = std::uint8_t;

constexpr FeatureKinds KindsOf(std::initializer_list<unsigned> kinds) {
  unsigned set = 0;
  for (unsigned kind : kinds) set |= 1U << kind;
  return static_cast<FeatureKinds>(set);
}

// Whether `kind` is in `kinds`; kinds above 7 are in no set.
constexpr bool HasKind(FeatureKinds kinds, FeatureSetKind kind) {
  const auto k = static_cast<unsigned>(kind);
  return k <= 7 && ((unsigned{kinds} >> k) & 1U) != 0;
}

// One catalogue row. Its description is a text of the text table, copied
// when the library starts (see FeatureDescription in feature_descriptions.h).
struct TFeatureDetail {
  std::uint8_t Bit;
  const char* ShortName;
  VendorFeatureStyle FeatureStyle;  // None: every processor; otherwise only that vendor style
  FeatureKinds Kinds;
  platform::TextId Description;
};

inline constexpr std::size_t kFeatureRowCount = 48;
// Bits of the standard word (leaf 1 EDX) that the library itself reads.
inline constexpr std::uint8_t kSerialNumberBit = 18;    // "PSN"
inline constexpr std::uint8_t kHyperThreadingBit = 28;  // "HTT"

// Marks a bit or a row that has no definition.
inline constexpr std::uint8_t kNoFeature = 255;

// The catalogue in its fixed order: where two rows apply to one bit the later
// one wins, and a search by name finds the earliest.
const std::array<TFeatureDetail, kFeatureRowCount>& FeatureCatalogue();

// ASCII letters a to z raised to upper case; every other byte unchanged.
std::string UpperCaseAscii(std::string text);

}  // namespace divir
