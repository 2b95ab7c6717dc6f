#pragma once
// The texts of the library's tables, copied from the text table when the
// library starts and released when it ends.

#include <cstddef>
#include <string>

#include "platform/texts.h"

namespace divir {

enum class BooleanWords { YesNo = 0, TrueFalse = 1, OnOff = 2 };

// The word for `value` in the pair ("No"/"Yes", "False"/"True", "Off"/"On").
std::string BooleanWord(BooleanWords pair, bool value);

// The description of row `row` of the feature catalogue; empty for a row
// outside the catalogue.
inline constexpr std::size_t kFeatureDescriptionCount = 48;
std::string FeatureDescription(std::size_t row);

// The AMD model-rating text numbered `rating` (RatingA01 to RatingB16); empty
// for any other number.
std::string ModelRatingText(platform::TextId rating);

void LoadLibraryTexts();
void ReleaseLibraryTexts();

}  // namespace divir
