/*
 * Finds an AMD model rating from two keys: the level-2 size picks a table and the nominal clock
 * rate picks a row. AmdModelRating reads the vendor and cache size from the processor and hands
 * over to AmdModelRatingFor, which works on plain numbers. The rows hold text numbers, and the
 * words come from the texts loaded at library start. Empty text means that there is no rating.
 */
#include "cpu/naming/model_rating.h"

#include <span>

#include "cpu/library/library.h"
#include "cpu/naming/rating_texts.h"

namespace divir {
namespace {

using platform::TextId;

struct TMappingInfo {
  std::uint32_t Mhz;
  TextId Rating;
};

// The first row whose rate matches wins; the 512 KB table is not ordered by rating.
constexpr TMappingInfo kRatingsWith256Kb[] = {
    {950, TextId::RatingA01},  {1000, TextId::RatingA02}, {1100, TextId::RatingA03}, {1200, TextId::RatingA04},
    {1300, TextId::RatingA05}, {1333, TextId::RatingA06}, {1400, TextId::RatingA07}, {1467, TextId::RatingA08},
    {1500, TextId::RatingA09}, {1533, TextId::RatingA10}, {1600, TextId::RatingA11}, {1667, TextId::RatingA12},
    {1733, TextId::RatingA13}, {1800, TextId::RatingA14}, {2000, TextId::RatingA15}, {2083, TextId::RatingA16},
    {2167, TextId::RatingA17}, {2250, TextId::RatingA18},
};

// A rate can stand in both tables with different ratings: 1467 MHz is RatingA08 with 256 KB but
// RatingB03 here.
constexpr TMappingInfo kRatingsWith512Kb[] = {
    {1300, TextId::RatingB01}, {1400, TextId::RatingB02}, {1467, TextId::RatingB03}, {1533, TextId::RatingB04},
    {1600, TextId::RatingB05}, {1667, TextId::RatingB06}, {1800, TextId::RatingB07}, {1833, TextId::RatingB08},
    {1867, TextId::RatingB09}, {1917, TextId::RatingB10}, {2000, TextId::RatingB11}, {2083, TextId::RatingB12},
    {2100, TextId::RatingB13}, {2133, TextId::RatingB14}, {2167, TextId::RatingB15}, {2200, TextId::RatingB16},
};

std::span<const TMappingInfo> RatingTableFor(std::uint32_t level2_kb) {
  if (level2_kb == 256) return kRatingsWith256Kb;
  if (level2_kb == 512) return kRatingsWith512Kb;
  return {};
}

}  // namespace

// The division drops any part of a kilobyte: 262144 bytes give 256, and 1333 MHz then finds
// RatingA06. A rate of 1334 finds nothing, so callers pass a rate already rounded to a nominal
// step.
std::string AmdModelRatingFor(std::uint32_t level2_size, std::uint32_t nominal_mhz) {
  for (const TMappingInfo& row : RatingTableFor(level2_size / 1024U)) {
    if (row.Mhz == nominal_mhz) return ModelRatingText(row.Rating);
  }
  return {};
}

std::string AmdModelRating(std::uint8_t processor, std::uint32_t nominal_mhz) {
  const Ref<IProcessorInformation> info = GlobalCpu().Processors(processor);
  // Other vendors leave here, before the cache is read.
  if (info->Vendor()->VendorId() != CpuVendorId::Amd) return {};
  return AmdModelRatingFor(info->Cache()->Level2()->Size()->Value(), nominal_mhz);
}

}  // namespace divir
