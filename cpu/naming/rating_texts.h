#pragma once
// The texts of AMD's model ratings, copied from the text table when the
// library starts and released when it ends.

#include <string>

#include "platform/texts.h"

namespace divir {

// The AMD model-rating text numbered `rating` (RatingA01 to RatingB16); empty
// for any other number.
std::string ModelRatingText(platform::TextId rating);

void LoadModelRatingTexts();
void ReleaseModelRatingTexts();

}  // namespace divir
