#pragma once
// The windows' look that both toolkits share: the named colours and the
// window font.

#include <cstdint>

namespace korvex::app::palette {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

inline constexpr Rgb kRed{0xFF, 0x00, 0x00};
inline constexpr Rgb kMaroon{0x80, 0x00, 0x00};
inline constexpr Rgb kBlue{0x00, 0x00, 0xFF};
inline constexpr Rgb kGreen{0x00, 0x80, 0x00};
inline constexpr Rgb kGray{0x80, 0x80, 0x80};
inline constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kBlack{0x00, 0x00, 0x00};

// Tahoma 8 pt, where the system has it.
inline constexpr const char* kWindowFontFace = "Tahoma";
inline constexpr int kWindowFontPoints = 8;

}  // namespace korvex::app::palette
