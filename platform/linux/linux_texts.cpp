// The text table on Linux: texts.def compiled into the program, read by number.

#include "platform/texts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

struct TextEntry {
  std::uint32_t number;
  std::string_view text;
};

constexpr TextEntry kListed[] = {
#define KORVEX_TEXT(number, name, text) {number, text},
#include "resources/texts.def"
#undef KORVEX_TEXT
};

// The table sorted by number, so blocks may be listed in any order.
constexpr auto kTexts = [] {
  std::array<TextEntry, std::size(kListed)> sorted{};
  std::copy(std::begin(kListed), std::end(kListed), sorted.begin());
  std::sort(sorted.begin(), sorted.end(), [](const TextEntry& a, const TextEntry& b) { return a.number < b.number; });
  return sorted;
}();

constexpr bool NumbersUnique() {
  for (std::size_t i = 1; i < kTexts.size(); ++i) {
    if (kTexts[i - 1].number == kTexts[i].number) return false;
  }
  return true;
}
static_assert(NumbersUnique(), "texts.def must list each number once");

}  // namespace

std::string LoadText(std::uint32_t number) {
  const auto* found = std::lower_bound(kTexts.begin(), kTexts.end(), number,
                                       [](const TextEntry& e, std::uint32_t n) { return e.number < n; });
  if (found == kTexts.end() || found->number != number) return {};
  return std::string(found->text);
}

std::string LoadText(TextId id) { return LoadText(static_cast<std::uint32_t>(id)); }

}  // namespace platform
