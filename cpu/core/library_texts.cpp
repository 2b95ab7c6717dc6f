#include "library_texts.h"

#include <array>
#include <cstdint>

#include "texts.h"

namespace divir {
namespace {

struct TableTexts {
  // Pairs in BooleanWords order, the false word first.
  std::array<std::string, 6> boolean_words;
};

TableTexts& Tables() {
  static TableTexts tables;
  return tables;
}

}  // namespace

std::string BooleanWord(BooleanWords pair, bool value) {
  return Tables().boolean_words[static_cast<std::size_t>(pair) * 2 + (value ? 1 : 0)];
}

void LoadLibraryTexts() {
  auto& words = Tables().boolean_words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = platform::LoadText(static_cast<std::uint32_t>(platform::TextId::WordNo) + static_cast<std::uint32_t>(i));
  }
}

void ReleaseLibraryTexts() { Tables() = TableTexts{}; }

}  // namespace divir
