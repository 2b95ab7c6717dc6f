/*
 * Builds the text table at compile time from texts.def and looks texts up by binary search, which
 * relies on the ascending order that the static_assert enforces.
 */
#include "texts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

struct TextEntry {
  std::uint32_t number;
  std::string_view text;
};

constexpr TextEntry kTexts[] = {
#define KORVEX_TEXT(number, name, text) {number, text},
#include "texts.def"
#undef KORVEX_TEXT
};

constexpr bool NumbersAscend() {
  for (std::size_t i = 1; i < std::size(kTexts); ++i) {
    if (kTexts[i - 1].number >= kTexts[i].number) return false;
  }
  return true;
}
static_assert(NumbersAscend(), "texts.def must list each number once, in ascending order");

}  // namespace

std::string LoadText(std::uint32_t number) {
  // The search stops at the first number not below the one wanted: with entries 10 and 20, asking
  // for 15 finds 20, so equality is checked next.
  const auto* found = std::lower_bound(std::begin(kTexts), std::end(kTexts), number,
                                       [](const TextEntry& e, std::uint32_t n) { return e.number < n; });
  if (found == std::end(kTexts) || found->number != number) return {};
  return std::string(found->text);
}

std::string LoadText(TextId id) { return LoadText(static_cast<std::uint32_t>(id)); }

}  // namespace platform
