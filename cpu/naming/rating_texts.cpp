/*
 * Holds the rating texts in one array that is filled at start-up, read by text number and emptied
 * at the end. Before loading and after release, a valid number gives empty text.
 */
#include "cpu/naming/rating_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace divir {
namespace {

// RatingA01 to RatingB16, in number order.
std::array<std::string, 34>& Ratings() {
  static std::array<std::string, 34> ratings;
  return ratings;
}

}  // namespace

std::string ModelRatingText(platform::TextId rating) {
  const auto& ratings = Ratings();
  const auto first = static_cast<std::uint32_t>(platform::TextId::RatingA01);
  const auto row = static_cast<std::uint32_t>(rating) - first;  // wraps above the block for numbers below it
  return row < ratings.size() ? ratings[row] : std::string();
}

void LoadModelRatingTexts() {
  auto& ratings = Ratings();
  for (std::size_t row = 0; row < ratings.size(); ++row) {
    // Rows and text numbers run in step, so the 34 rating numbers must stay consecutive in TextId.
    ratings[row] =
        platform::LoadText(static_cast<std::uint32_t>(platform::TextId::RatingA01) + static_cast<std::uint32_t>(row));
  }
}

void ReleaseModelRatingTexts() { Ratings() = {}; }

}  // namespace divir
