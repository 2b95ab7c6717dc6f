#pragma once
// The descriptions of the feature catalogue's rows, copied from the text
// table when the library starts and released when it ends.

#include <cstddef>
#include <string>

namespace divir {

inline constexpr std::size_t kFeatureDescriptionCount = 48;

// The description of row `row` of the feature catalogue; empty for a row
// outside the catalogue.
std::string FeatureDescription(std::size_t row);

void LoadFeatureDescriptions();
void ReleaseFeatureDescriptions();

}  // namespace divir
