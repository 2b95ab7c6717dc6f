/*
 * Checks the AMD model rating at two levels: the plain lookup by level 2 size in bytes and clock
 * in MHz, and the text that the speed information of a simulated processor gives. The lookup wants
 * an exact clock, while the speed information first snaps a measured clock to a nearby standard
 * one. The lookup depends on library-wide tables, so the last test stops the library and starts it
 * again.
 */
#include <gtest/gtest.h>

#include "cpu/naming/model_rating.h"
#include "tests/naming/naming_machines.h"

namespace divir::naming_test {
namespace {

constexpr std::uint32_t k256Kb = 262'144;
constexpr std::uint32_t k512Kb = 524'288;

TEST(AmdModelRating, EveryRowOfBothTables) {
  const std::pair<std::uint32_t, const char*> table_a[] = {
      {950, "1100+"},  {1000, "1200+"}, {1100, "1300+"}, {1200, "1400+"}, {1300, "1500+"}, {1333, "1500+"},
      {1400, "1600+"}, {1467, "1700+"}, {1500, "1800+"}, {1533, "1800+"}, {1600, "1900+"}, {1667, "2000+"},
      {1733, "2100+"}, {1800, "2200+"}, {2000, "2400+"}, {2083, "2600+"}, {2167, "2700+"}, {2250, "2800+"},
  };
  // Ratings do not simply rise with the clock: 2100 MHz is 3000+ while 2133 MHz is 2800+. Sorting
  // or interpolating the ratings would therefore break rows.
  const std::pair<std::uint32_t, const char*> table_b[] = {
      {1300, "1700+"}, {1400, "1800+"}, {1467, "1900+"}, {1533, "2000+"}, {1600, "2100+"}, {1667, "2200+"},
      {1800, "2400+"}, {1833, "2500+"}, {1867, "2500+"}, {1917, "2600+"}, {2000, "2600+"}, {2083, "2800+"},
      {2100, "3000+"}, {2133, "2800+"}, {2167, "3000+"}, {2200, "3200+"},
  };
  for (const auto& [mhz, rating] : table_a) EXPECT_EQ(AmdModelRatingFor(k256Kb, mhz), rating) << "256 KB, " << mhz;
  for (const auto& [mhz, rating] : table_b) EXPECT_EQ(AmdModelRatingFor(k512Kb, mhz), rating) << "512 KB, " << mhz;
}

TEST(AmdModelRating, ExactRateAndWholeKilobytesOnly) {
  struct Case {
    std::uint32_t level2_size;
    std::uint32_t mhz;
    std::string rating;
  };
  // The size is cut to whole kilobytes before it is matched: 262144 + 1023 bytes is still 256 KB,
  // while one byte less than 262144 is 255 KB and finds nothing.
  const Case cases[] = {
      {k256Kb, 1333, "1500+"},
      {k256Kb, 1334, ""},
      {k256Kb, 1332, ""},
      {k256Kb, 949, ""},
      {k256Kb, 2251, ""},
      {k256Kb, 2200, ""},  // only the 512 KB table has 2200
      {k512Kb, 2200, "3200+"},
      {k512Kb, 2100, "3000+"},
      {k512Kb, 2133, "2800+"},
      {k512Kb, 950, ""},               // only the 256 KB table has 950
      {k256Kb - 1, 1333, ""},          // 255 KB
      {k256Kb + 1023, 1333, "1500+"},  // still 256 whole KB
      {k256Kb + 1024, 1333, ""},       // 257 KB
      {k512Kb + 1023, 2200, "3200+"},
      {1'048'576, 1333, ""},
      {1'048'576, 2200, ""},
      {131'072, 1333, ""},
      {0, 1333, ""},
      {0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AmdModelRatingFor(c.level2_size, c.mhz), c.rating) << c.level2_size << " bytes, " << c.mhz << " MHz";
  }
}

Leaves WithExtendedLevel2(Leaves leaves, std::uint32_t level2_kb) {
  leaves[0x80000000U] = {0x80000008U, 0, 0, 0};
  // The size in KB sits in the upper 16 bits of ECX, so 256 gives 0x01004040.
  leaves[0x80000006U] = {0, 0, level2_kb << 16 | 0x4040U, 0};
  return leaves;
}

TEST(AmdModelRating, SpeedInformationRatesItsOwnProcessor) {
  struct Case {
    const char* what;
    Leaves leaves;
    double clock_mhz;
    std::string rating;
  };
  const Leaves athlon = ProcessorLeaves("AuthenticAMD", SignatureOf(6, 8, 1));
  Leaves intel = ProcessorLeaves("GenuineIntel", SignatureOf(6, 8, 1));
  // The highest standard leaf must be raised from 1 to 2, or leaf 2 below would lie outside the
  // reported range.
  intel[0] = korvex::test::VendorLeaf("GenuineIntel", 2);
  intel[2] = {0x00004201U, 0, 0, 0};  // 256 KB of level 2 by descriptor
  const Case cases[] = {
      {"AMD, 256 KB, 1333 MHz", WithExtendedLevel2(athlon, 256), 1333.0, "1500+"},
      {"AMD, 256 KB, measured 1334 snaps to 1333", WithExtendedLevel2(athlon, 256), 1334.0, "1500+"},
      {"AMD, 256 KB, 1350 MHz", WithExtendedLevel2(athlon, 256), 1350.0, ""},
      {"AMD, 512 KB, 2133 MHz", WithExtendedLevel2(athlon, 512), 2133.0, "2800+"},
      {"AMD, 512 KB, 2200 MHz", WithExtendedLevel2(athlon, 512), 2200.0, "3200+"},
      {"AMD, 256 KB, 2200 MHz", WithExtendedLevel2(athlon, 256), 2200.0, ""},
      {"AMD, 1 MB", WithExtendedLevel2(athlon, 1024), 1333.0, ""},
      {"AMD, 128 KB", WithExtendedLevel2(athlon, 128), 1333.0, ""},
      {"AMD, no extended leaves", athlon, 1333.0, ""},
      {"Intel with 256 KB", intel, 1333.0, ""},
      {"Transmeta with 256 KB", WithExtendedLevel2(ProcessorLeaves("GenuineTMx86", SignatureOf(5, 4, 3)), 256), 1333.0,
       ""},
  };
  for (const Case& c : cases) {
    // A new machine for each row, gone before the next row sets up its own.
    korvex::test::SimulatedMachineScope scope(korvex::test::DumpOf({c.leaves}), c.clock_mhz);
    EXPECT_EQ(GlobalCpu().Processors(0)->Speed()->ModelRating(), c.rating) << c.what;
  }
}

TEST(AmdModelRating, TextsComeFromTheTableCopiedAtStartUp) {
  FinalizeLibrary();
  // EXPECT, not ASSERT, lets a failure here still reach StartLibrary, which the other tests rely
  // on having run.
  EXPECT_EQ(AmdModelRatingFor(k256Kb, 1333), "");
  StartLibrary();
  EXPECT_EQ(AmdModelRatingFor(k256Kb, 1333), "1500+");
}

}  // namespace
}  // namespace divir::naming_test
