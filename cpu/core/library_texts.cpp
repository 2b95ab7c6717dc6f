/*
 * Holds copies of the boolean words, feature descriptions and model ratings in one static table.
 * LoadLibraryTexts must run before the lookups: until then, and after ReleaseLibraryTexts, they
 * return empty strings. The table has no lock, so loading and releasing must not overlap with
 * lookups.
 */
#include "cpu/core/library_texts.h"

#include <array>
#include <cstdint>

#include "cpu/features/feature_catalogue.h"
#include "platform/texts.h"

namespace divir {
namespace {

struct TableTexts {
  // Pairs in BooleanWords order, the false word first.
  std::array<std::string, 6> boolean_words;
  std::array<std::string, kFeatureDescriptionCount> feature_descriptions;
  // RatingA01 to RatingB16, in number order.
  std::array<std::string, 34> model_ratings;
};

TableTexts& Tables() {
  static TableTexts tables;
  return tables;
}

}  // namespace

std::string BooleanWord(BooleanWords pair, bool value) {
  // Two entries per pair: OnOff with true gives 2 * 2 + 1 = 5, the last word.
  return Tables().boolean_words[static_cast<std::size_t>(pair) * 2 + (value ? 1 : 0)];
}

std::string FeatureDescription(std::size_t row) {
  const auto& descriptions = Tables().feature_descriptions;
  return row < descriptions.size() ? descriptions[row] : std::string();
}

std::string ModelRatingText(platform::TextId rating) {
  const auto& ratings = Tables().model_ratings;
  const auto first = static_cast<std::uint32_t>(platform::TextId::RatingA01);
  const auto row = static_cast<std::uint32_t>(rating) - first;  // wraps above the block for numbers below it
  return row < ratings.size() ? ratings[row] : std::string();
}

void LoadLibraryTexts() {
  auto& words = Tables().boolean_words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Relies on the six word numbers running on from WordNo without a gap, in the order
    // BooleanWord indexes.
    words[i] = platform::LoadText(static_cast<std::uint32_t>(platform::TextId::WordNo) + static_cast<std::uint32_t>(i));
  }
  auto& descriptions = Tables().feature_descriptions;
  for (std::size_t row = 0; row < descriptions.size(); ++row) {
    // The catalogue must have at least kFeatureDescriptionCount rows, since the loop takes its
    // bound from the array.
    descriptions[row] = platform::LoadText(FeatureCatalogue()[row].Description);
  }
  auto& ratings = Tables().model_ratings;
  for (std::size_t row = 0; row < ratings.size(); ++row) {
    ratings[row] =
        platform::LoadText(static_cast<std::uint32_t>(platform::TextId::RatingA01) + static_cast<std::uint32_t>(row));
  }
}

void ReleaseLibraryTexts() { Tables() = TableTexts{}; }

}  // namespace divir
