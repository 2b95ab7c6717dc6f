#pragma once
// The texts of the library's tables, copied from the text table when the
// library starts and released when it ends.

#include <string>

#include "texts.h"

namespace divir {

enum class BooleanWords { YesNo = 0, TrueFalse = 1, OnOff = 2 };

// The word for `value` in the pair ("No"/"Yes", "False"/"True", "Off"/"On").
std::string BooleanWord(BooleanWords pair, bool value);

// The AMD model-rating text numbered `rating` (RatingA01 to RatingB16); empty
// for any other number.
std::string ModelRatingText(platform::TextId rating);

void LoadLibraryTexts();
void ReleaseLibraryTexts();

}  // namespace divir
