/*
 * Tests names one code point at a time, for having nothing visible and for characters that reorder
 * text. Both tests walk the bytes with NextCodePoint, which must move the index forward for the
 * loops to end.
 */
#include "site/core/visible_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "site/core/query.h"

namespace korvex::site {
namespace {

// Unicode's White_Space and Default_Ignorable_Code_Point characters (the
// unassigned ones among the latter included, as Unicode advises) and the blank
// braille pattern, in order.
constexpr std::array<std::pair<char32_t, char32_t>, 24> kInvisible{{
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x00AD, 0x00AD},
    {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5},
    {0x180B, 0x180F}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F}, {0x2800, 0x2800},
    {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
}};

// Both ends of a range count, which is why a single character is listed as a pair of equal values.
bool IsInvisible(char32_t cp) {
  return std::any_of(kInvisible.begin(), kInvisible.end(),
                     [cp](const auto& range) { return cp >= range.first && cp <= range.second; });
}

}  // namespace

// One visible character settles it, so a name may still hold invisible ones beside it.
bool ShowsNothing(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size())
    if (!IsInvisible(NextCodePoint(utf8, i))) return false;
  return true;
}

bool HasDirectionControl(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    // The plain marks U+200E and U+200F lie outside both ranges and are let through.
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return true;
  }
  return false;
}

}  // namespace korvex::site
