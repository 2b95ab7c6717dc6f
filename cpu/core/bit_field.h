#pragma once
// A field of a CPUID register: `count` bits from bit `low` up.

#include <cstdint>

namespace divir {

constexpr std::uint32_t BitsOf(std::uint32_t value, unsigned low, unsigned count) {
  const std::uint32_t mask = count >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << count) - 1U;
  return (value >> low) & mask;
}

static_assert(BitsOf(0x00000F4A, 8, 4) == 0xF && BitsOf(0xFFFFFFFF, 0, 32) == 0xFFFFFFFF);

}  // namespace divir
