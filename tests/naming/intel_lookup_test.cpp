/*
 * Checks how Intel processors are named when there is no brand string. A brand index that stands
 * for a name decides first; otherwise family, model, processor type, level-2 cache size and the
 * serial number feature do. The first three tests take the whole path, from leaves made by Intel()
 * through NameOf. The last two call IntelNameByFamily directly, with cache sizes no descriptor
 * gives and a callback that shows whether the serial number feature was asked for.
 */
#include <gtest/gtest.h>

#include "cpu/naming/intel_lookup.h"
#include "tests/naming/naming_machines.h"

namespace divir::naming_test {
namespace {

// Leaf-2 descriptor bytes, of which Intel() places one in each processor. This one stands for a
// missing level-2 cache, which the family table sees as a size below 128 KB.
constexpr std::uint8_t kNoLevel2 = 0x40;
constexpr std::uint8_t kLevel2Of128Kb = 0x41;
constexpr std::uint8_t kLevel2Of512Kb = 0x43;
constexpr std::uint8_t kLevel2Of1Mb = 0x44;
constexpr std::uint8_t kLevel2Of2Mb = 0x45;
// A bit of leaf-1 EDX, passed as the last argument of Intel().
constexpr std::uint32_t kSerialNumberBit = 1U << 18;

// An Intel processor without a brand string; its level-2 cache is described
// by one leaf-2 descriptor.
Leaves Intel(std::uint32_t signature, std::uint32_t brand_index, std::uint8_t level2_descriptor = kNoLevel2,
             std::uint32_t leaf1_edx = 0) {
  // The highest leaf is 2, so the cache descriptor can be read, and there are no extended leaves
  // to hold a brand string. In leaf 2 the low byte of EAX is the count of times to run the leaf,
  // not a descriptor, so the descriptor goes one byte up: 0x43 gives EAX 0x4301.
  return {{0, korvex::test::VendorLeaf("GenuineIntel", 2)},
          {1, {signature, brand_index, 0, leaf1_edx}},
          {2, {std::uint32_t{level2_descriptor} << 8 | 1U, 0, 0, 0}}};
}

// what labels the row in failure messages. It is a bare pointer, so its text must live until
// ExpectNames returns.
struct IntelCase {
  const char* what;
  Leaves leaves;
  std::string name;
};

void ExpectNames(const std::vector<IntelCase>& cases) {
  for (const IntelCase& c : cases) {
    const NameResult result = NameOf(c.leaves);
    EXPECT_EQ(result.name, c.name) << c.what;
    EXPECT_TRUE(result.from_lookup) << c.what;
  }
}

// The index wins even where the family table has an answer: 0x652 with 2 MB would be a Pentium II
// Xeon, but index 2 makes it a Pentium III. Several indexes also look at the whole signature, so
// index 3 gives Celeron for 0x6B1 and Pentium III Xeon for 0x6B0 and 0x6B4. In the last row EBX
// 0x01020308 has low byte 8, which leads to the index 8 name.
TEST(IntelProcessorLookup, BrandIndexNamesTheProcessorBeforeTheFamilyTable) {
  ExpectNames({
      {"1", Intel(0x686, 1), "Intel Celeron"},
      {"2 on family 6 model 8, which the family table lacks", Intel(0x683, 2), "Intel Pentium III"},
      {"2 on a model the family table names otherwise", Intel(0x652, 2, kLevel2Of2Mb), "Intel Pentium III"},
      {"3 with 0x6B1", Intel(0x6B1, 3), "Intel Celeron"},
      {"3 with 0x6B4", Intel(0x6B4, 3), "Intel Pentium III Xeon"},
      {"3 with 0x6B0", Intel(0x6B0, 3), "Intel Pentium III Xeon"},
      {"4", Intel(0x686, 4), "Intel Pentium III"},
      {"6", Intel(0x6B1, 6), "Intel Mobile Pentium III"},
      {"7", Intel(0x6B1, 7), "Intel Mobile Celeron"},
      {"8 with 0xF12", Intel(0xF12, 8), "Intel Pentium 4"},
      {"8 with 0xF13", Intel(0xF13, 8), "Intel Geniune Processor"},
      {"9 with 0xF12", Intel(0xF12, 9), "Intel Pentium 4"},
      {"9 with 0xF24", Intel(0xF24, 9), "Intel Geniune Processor"},
      {"8 with 0xF12 and processor type 1: the whole value counts", Intel(0x1F12, 8), "Intel Geniune Processor"},
      {"10", Intel(0xF24, 10), "Intel Celeron"},
      {"11 with 0xF12", Intel(0xF12, 11), "Intel Xeon MP"},
      {"11 with 0xF13", Intel(0xF13, 11), "Intel Xeon"},
      {"12", Intel(0xF24, 12), "Intel Xeon MP"},
      {"14 with 0xF12", Intel(0xF12, 14), "Intel Xeon"},
      {"14 with 0xF13", Intel(0xF13, 14), "Intel Mobile Pentium 4"},
      {"15", Intel(0xF27, 15), "Intel Mobile Celeron"},
      {"only bits 0-7 of leaf-1 EBX", Intel(0xF12, 0x01020308), "Intel Pentium 4"},
  });
}

TEST(IntelProcessorLookup, BrandIndexesThatNameNothingFallThrough) {
  // Each index is tried on a processor the family table knows and on one it does not, so both the
  // table name and the built text are reached.
  for (std::uint32_t brand : {0U, 5U, 13U, 16U, 17U, 255U}) {
    // Kept in a local variable because the cases below hold only pointers into it.
    const std::string what = "brand index " + std::to_string(brand);
    ExpectNames({
        {what.c_str(), Intel(0x652, brand, kLevel2Of512Kb), "Intel Pentium II"},
        {what.c_str(), Intel(0xF24, brand), "Intel x86 Family 15 Model 2 Stepping 4"},
    });
  }
}

// Models 5, 6 and 7 of family 6 are split by cache size, and model 3 by processor type: 0x1632 has
// type 1 in bits 12-13 and is the Overdrive, while types 0 and 2 are not. The serial number bit
// changes the name only for model 6 without a level-2 cache. For 0x100F00 the extended family 1 is
// added to 15, which gives family 16.
TEST(IntelProcessorLookup, FamilyTableWithCacheTypeAndSerialNumber) {
  ExpectNames({
      {"486SX", Intel(0x442, 0), "Intel 80486SX"},
      {"486DX2", Intel(0x470, 0), "Intel 80486DX2"},
      {"486DX4", Intel(0x480, 0), "Intel 80486DX4"},
      {"family 4 model 0", Intel(0x401, 0), "Intel x86 Family 4 Model 0 Stepping 1"},
      {"family 4 model 9", Intel(0x490, 0), "Intel x86 Family 4 Model 9 Stepping 0"},
      {"Pentium 60", Intel(0x513, 0), "Intel Pentium"},
      {"Pentium 75", Intel(0x52C, 0), "Intel Pentium"},
      {"Pentium model 0", Intel(0x500, 0), "Intel Pentium"},
      {"Pentium model 7", Intel(0x570, 0), "Intel Pentium"},
      {"Pentium Overdrive", Intel(0x531, 0), "Intel Pentium Overdrive"},
      {"Pentium MMX", Intel(0x543, 0), "Intel Pentium MMX"},
      {"family 5 model 8", Intel(0x581, 0), "Intel x86 Family 5 Model 8 Stepping 1"},
      {"Pentium Pro model 1", Intel(0x619, 0, kLevel2Of512Kb), "Intel Pentium Pro"},
      {"Pentium Pro model 0", Intel(0x600, 0), "Intel Pentium Pro"},
      {"family 6 model 2", Intel(0x620, 0), "Intel x86 Family 6 Model 2 Stepping 0"},
      {"model 3, processor type 1", Intel(0x1632, 0, kLevel2Of512Kb), "Intel Pentium II Overdrive"},
      {"model 3, processor type 0", Intel(0x633, 0, kLevel2Of512Kb), "Intel Pentium II"},
      {"model 3, processor type 2", Intel(0x2633, 0, kLevel2Of512Kb), "Intel Pentium II"},
      {"family 6 model 4", Intel(0x640, 0), "Intel x86 Family 6 Model 4 Stepping 0"},
      {"model 5, no level 2", Intel(0x650, 0, kNoLevel2), "Intel Celeron"},
      {"model 5, 128 KB", Intel(0x652, 0, kLevel2Of128Kb), "Intel Pentium II"},
      {"model 5, 512 KB", Intel(0x652, 0, kLevel2Of512Kb), "Intel Pentium II"},
      {"model 5, 1 MB", Intel(0x652, 0, kLevel2Of1Mb), "Intel Pentium II Xeon"},
      {"model 5, 2 MB", Intel(0x652, 0, kLevel2Of2Mb), "Intel Pentium II Xeon"},
      {"model 6, 128 KB", Intel(0x665, 0, kLevel2Of128Kb), "Intel Mobile Pentium II"},
      {"model 6, 128 KB with the serial number", Intel(0x665, 0, kLevel2Of128Kb, kSerialNumberBit),
       "Intel Mobile Pentium II"},
      {"model 6, no level 2, serial number", Intel(0x660, 0, kNoLevel2, kSerialNumberBit), "Intel Mobile Celeron"},
      {"model 6, no level 2, no serial number", Intel(0x660, 0, kNoLevel2), "Intel Celeron"},
      {"model 7, 512 KB", Intel(0x673, 0, kLevel2Of512Kb), "Intel Pentium III"},
      {"model 7, 1 MB", Intel(0x673, 0, kLevel2Of1Mb), "Intel Pentium III Xeon"},
      {"model 7, 2 MB", Intel(0x673, 0, kLevel2Of2Mb), "Intel Pentium III Xeon"},
      {"family 6 model 8", Intel(0x686, 0, kLevel2Of1Mb), "Intel x86 Family 6 Model 8 Stepping 6"},
      {"family 6 model 15", Intel(0x6FB, 0, kLevel2Of2Mb), "Intel x86 Family 6 Model 15 Stepping 11"},
      {"family 15 model 2", Intel(0xF24, 0), "Intel x86 Family 15 Model 2 Stepping 4"},
      {"family 15, extended family 1", Intel(0x100F00, 0), "Intel x86 Family 16 Model 0 Stepping 0"},
  });
}

// Level-2 sizes that no descriptor reports, at the edges of the family table.
TEST(IntelNameByFamily, LevelTwoSizeBoundaries) {
  struct Case {
    std::uint32_t model;
    std::uint32_t level2_size;
    bool serial_number;
    platform::TextId name;
  };
  using platform::TextId;
  // The limits are 128 KB (131'072) and 1 MB (1'048'576), and each belongs to the larger side:
  // model 5 turns from Celeron to Pentium II at exactly 131'072. Model 6 has no Xeon step, so even
  // the largest size stays a Mobile Pentium II. 4'294'967'295 is the largest 32-bit value and
  // would come out as a small size if it were compared as signed.
  const Case cases[] = {
      {5, 0, false, TextId::NameIntelCeleron},
      {5, 131'071, false, TextId::NameIntelCeleron},
      {5, 131'072, false, TextId::NameIntelPentiumII},
      {5, 1'048'575, false, TextId::NameIntelPentiumII},
      {5, 1'048'576, false, TextId::NameIntelPentiumIIXeon},
      {5, 4'294'967'295, false, TextId::NameIntelPentiumIIXeon},
      {6, 131'071, true, TextId::NameIntelMobileCeleron},
      {6, 131'071, false, TextId::NameIntelCeleron},
      {6, 131'072, true, TextId::NameIntelMobilePentiumII},
      {6, 131'072, false, TextId::NameIntelMobilePentiumII},
      {6, 4'294'967'295, false, TextId::NameIntelMobilePentiumII},
      {7, 524'288, false, TextId::NameIntelPentiumIII},
      {7, 1'048'575, false, TextId::NameIntelPentiumIII},
      {7, 1'048'576, false, TextId::NameIntelPentiumIIIXeon},
      {7, 2'097'152, false, TextId::NameIntelPentiumIIIXeon},
  };
  for (const Case& c : cases) {
    int serial_reads = 0;
    // The feature is passed as a callback, not as a value, so the test can count how often it is
    // asked for. The processor type is 0 throughout, as these models do not need it.
    const auto name = IntelNameByFamily({6, c.model, 0, c.level2_size}, [&] {
      ++serial_reads;
      return c.serial_number;
    });
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, c.name) << "model " << c.model << ", " << c.level2_size << " bytes";
    // Repeats the expected condition independently of the table: only model 6 below 128 KB depends
    // on the serial number, and there it must be read exactly once.
    const bool serial_path = c.model == 6 && c.level2_size < 131'072;
    EXPECT_EQ(serial_reads, serial_path ? 1 : 0) << "model " << c.model << ", " << c.level2_size << " bytes";
  }
}

// Runs through every model and processor type of four families and looks only at whether the
// callback ran, so the returned names are discarded.
TEST(IntelNameByFamily, SerialNumberIsNeverReadOffItsPath) {
  for (std::uint32_t family : {4U, 5U, 6U, 15U}) {
    for (std::uint32_t model = 0; model < 16; ++model) {
      for (std::uint32_t type = 0; type < 4; ++type) {
        // Holds for the first call, which passes a cache size of 0. The processor type plays no
        // part in it.
        const bool serial_path = family == 6 && model == 6;
        bool asked = false;
        (void)IntelNameByFamily({family, model, type, 0}, [&] { return asked = true; });
        EXPECT_EQ(asked, serial_path) << family << "/" << model;
        // Cleared because the first call sets it for family 6 model 6, which would make the check
        // after the second call fail.
        asked = false;
        (void)IntelNameByFamily({family, model, type, 131'072}, [&] { return asked = true; });
        // At 128 KB even family 6 model 6 is named without asking.
        EXPECT_FALSE(asked) << family << "/" << model << " with 128 KB";
      }
    }
  }
}

}  // namespace
}  // namespace divir::naming_test
