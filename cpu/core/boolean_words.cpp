/*
 * Keeps six words in one shared array, which holds empty strings before loading and after release.
 */
#include "cpu/core/boolean_words.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/texts.h"

namespace divir {
namespace {

// Pairs in BooleanWords order, the false word first.
std::array<std::string, 6>& Words() {
  static std::array<std::string, 6> words;
  return words;
}

}  // namespace

std::string BooleanWord(BooleanWords pair, bool value) {
  // OnOff with true gives 2 * 2 + 1 = 5, the last word.
  return Words()[static_cast<std::size_t>(pair) * 2 + (value ? 1 : 0)];
}

void LoadBooleanWords() {
  auto& words = Words();
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The text ids must run on from WordNo in the array's order.
    words[i] = platform::LoadText(static_cast<std::uint32_t>(platform::TextId::WordNo) + static_cast<std::uint32_t>(i));
  }
}

void ReleaseBooleanWords() { Words() = {}; }

}  // namespace divir
