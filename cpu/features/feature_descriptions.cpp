/*
 * Keeps one shared array of description strings, filled from the text table on loading, read by
 * catalogue row and emptied on release; a read before loading or after release gives an empty
 * string.
 */
#include "cpu/features/feature_descriptions.h"

#include <array>

#include "cpu/features/feature_catalogue.h"
#include "platform/texts.h"

namespace divir {
namespace {

// A local static is constructed on first use, so callers do not depend on the initialization order
// of globals elsewhere.
std::array<std::string, kFeatureDescriptionCount>& Descriptions() {
  static std::array<std::string, kFeatureDescriptionCount> descriptions;
  return descriptions;
}

}  // namespace

std::string FeatureDescription(std::size_t row) {
  const auto& descriptions = Descriptions();
  return row < descriptions.size() ? descriptions[row] : std::string();
}

void LoadFeatureDescriptions() {
  auto& descriptions = Descriptions();
  for (std::size_t row = 0; row < descriptions.size(); ++row) {
    descriptions[row] = platform::LoadText(FeatureCatalogue()[row].Description);
  }
}

void ReleaseFeatureDescriptions() { Descriptions() = {}; }

}  // namespace divir
