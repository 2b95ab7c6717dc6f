#include "site/web/favicon.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvex::site {
namespace {

constexpr int kSide = 16;

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The bars' columns and heights, in pixels from the bottom.
bool OnBar(int x, int y_from_bottom) {
  constexpr std::array<std::array<int, 3>, 3> kBars{{{2, 5, 6}, {6, 9, 10}, {10, 13, 14}}};  // first, last column, height
  for (const auto& [first, last, height] : kBars)
    if (x >= first && x <= last && y_from_bottom >= 2 && y_from_bottom < 2 + height) return true;
  return false;
}

std::string MakeIcon() {
  constexpr std::uint32_t kPixels = kSide * kSide * 4;
  constexpr std::uint32_t kMask = kSide * 4;  // one bit a pixel, rows padded to 32 bits: all shown
  std::string ico;
  Put16(ico, 0);  // the icon directory
  Put16(ico, 1);
  Put16(ico, 1);
  ico += static_cast<char>(kSide);  // its one entry
  ico += static_cast<char>(kSide);
  ico += '\0';
  ico += '\0';
  Put16(ico, 1);
  Put16(ico, 32);
  Put32(ico, 40 + kPixels + kMask);
  Put32(ico, 22);
  Put32(ico, 40);  // the bitmap's header: twice the height, for the colours and the mask
  Put32(ico, kSide);
  Put32(ico, 2 * kSide);
  Put16(ico, 1);
  Put16(ico, 32);
  Put32(ico, 0);
  Put32(ico, kPixels + kMask);
  for (int i = 0; i < 4; ++i) Put32(ico, 0);
  for (int y = 0; y < kSide; ++y) {  // rows from the bottom, blue, green, red, alpha
    for (int x = 0; x < kSide; ++x) {
      const bool bar = OnBar(x, y);
      for (const int channel : bar ? std::array<int, 4>{0x1E, 0x8A, 0xE0, 0xFF} : std::array<int, 4>{0x4F, 0x2B, 0x1D, 0xFF})
        ico += static_cast<char>(channel);
    }
  }
  ico.append(kMask, '\0');
  return ico;
}

}  // namespace

std::string_view FaviconIcon() {
  static const std::string icon = MakeIcon();
  return icon;
}

}  // namespace korvex::site
