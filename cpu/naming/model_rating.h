#pragma once
// AMD model ratings: the "1100+" to "3200+" names that AMD gave its processors
// in place of the clock rate, found from the nominal clock rate and the size
// of the level-2 cache.

#include <cstdint>
#include <string>

namespace divir {

// The model rating of `processor` at `nominal_mhz`: only an AMD processor with
// 256 KB or 512 KB of level-2 cache whose rate is exactly one of the table's
// rates has one; every other case gives empty text.
std::string AmdModelRating(std::uint8_t processor, std::uint32_t nominal_mhz);
// The rating of an AMD processor with `level2_size` bytes of level-2 cache at
// `nominal_mhz`: whole kilobytes choose the table, the rate must match a row.
std::string AmdModelRatingFor(std::uint32_t level2_size, std::uint32_t nominal_mhz);

}  // namespace divir
