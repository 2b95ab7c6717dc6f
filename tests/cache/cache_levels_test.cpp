// The cache hierarchy from the registers of real processors: each source of
// it (leaf 4, leaf 0x8000001D, the leaf-2 descriptors, the extended leaves
// with their quirks) in a case of its own.

#include "cpu/cache/cache_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/register_views.h"

namespace divir {
namespace {

using korvex::test::RegisterMap;
constexpr auto ViewOf = korvex::test::ViewOfRegisters;
using enum CacheLevelKind;

// One processor and the caches it should yield. A register entry is keyed by leaf and sub-leaf and
// holds EAX, EBX, ECX and EDX in that order.
struct CacheCase {
  const char* name;
  RegisterMap registers;
  // The size follows from the geometry as ways x line x sets: 12 x 64 x 64 bytes is the 48 KB of
  // the very first row. A new row has to keep to that product, and rows stand in the order in
  // which CacheLevelsOf returns them.
  std::vector<CacheLevel> expected;  // level, kind, KB, ways, fully associative, line, sets, shared by
};

// The Hygon entry has leaf 0x8000001D describe a single cache but expects four, so code that took
// that leaf whenever it answers would fail here. The VIA entry gives the level 2 in leaf
// 0x80000006 the same register value as the level 1 in leaf 0x80000005 and expects the same shape
// from it: 4 ways, 32-byte lines, 512 sets, 64 KB.
const CacheCase kCacheCases[] = {
    {"Core i3-1220P performance core: leaf 4",
     {{{0, 0}, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{1, 0}, {0x000906A4, 0x00400800, 0x7FFAFBBF, 0xBFEBFBFF}},
      {{2, 0}, {0x00FEFF01, 0x000000F0, 0, 0}},
      {{4, 0}, {0x7C004121, 0x02C0003F, 0x0000003F, 0}},
      {{4, 1}, {0x7C004122, 0x01C0003F, 0x0000003F, 0}},
      {{4, 2}, {0x7C01C143, 0x0240003F, 0x000007FF, 0}},
      {{4, 3}, {0x7C0FC163, 0x02C0003F, 0x00003FFF, 4}},
      {{0xB, 0}, {0x1, 0x2, 0x100, 0}},
      {{0xB, 1}, {0x6, 0xC, 0x201, 0}}},
     // The level 3's field says 64 ids share it; the package has 12.
     {{1, Data, 48, 12, false, 64, 64, 2},
      {1, Instruction, 32, 8, false, 64, 64, 2},
      {2, Unified, 1280, 10, false, 64, 2048, 8},
      {3, Unified, 12288, 12, false, 64, 16384, 64}}},
    {"EPYC under KVM (this project's build machine): leaf 0x8000001D",
     {{{0, 0}, {0x1C, 0x68747541, 0x444D4163, 0x69746E65}},
      {{1, 0}, {0x00B00F21, 0x00100800, 0xFFFA3203, 0x178BFBFD}},
      {{0xB, 0}, {0x0, 0x1, 0x100, 0}},
      {{0xB, 1}, {0x5, 0xF, 0x201, 0}},
      {{0x80000000, 0}, {0x80000021, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x80000001, 0}, {0x00B00F21, 0x40000000, 0x004003F3, 0x2FD3FBFD}},
      {{0x8000001D, 0}, {0x00000121, 0x02C0003F, 0x0000003F, 0}},
      {{0x8000001D, 1}, {0x00000122, 0x01C0003F, 0x0000003F, 0}},
      {{0x8000001D, 2}, {0x00000143, 0x03C0003F, 0x000003FF, 2}},
      {{0x8000001D, 3}, {0x00038163, 0x03C0003F, 0x00007FFF, 1}}},
     {{1, Data, 48, 12, false, 64, 64, 1},
      {1, Instruction, 32, 8, false, 64, 64, 1},
      {2, Unified, 1024, 16, false, 64, 1024, 1},
      {3, Unified, 32768, 16, false, 64, 32768, 15}}},
    {"Hygon C86 7185 recorded with sub-leaf 0 of 0x8000001D only: the extended leaves tell more",
     {{{0, 0}, {0xD, 0x6F677948, 0x656E6975, 0x6E65476E}},
      {{1, 0}, {0x00900F01, 0x3E400800, 0x7CD83209, 0x178BFBFF}},
      {{0x80000000, 0}, {0x8000001F, 0x6F677948, 0x656E6975, 0x6E65476E}},
      {{0x80000001, 0}, {0x00900F01, 0x40000000, 0x35C233FF, 0x2FD3FBFF}},
      {{0x80000005, 0}, {0xFF40FF40, 0xFF40FF40, 0x20080140, 0x40040140}},
      {{0x80000006, 0}, {0x36006400, 0x56006400, 0x02006140, 0x0200C140}},
      {{0x80000008, 0}, {0x00003030, 0x00001007, 0x0000603F, 0}},
      {{0x8000001D, 0}, {0x00004121, 0x01C0003F, 0x0000003F, 0}},
      {{0x8000001E, 0}, {0x0000003E, 0x0000011F, 0x00000303, 0}}},
     {{1, Data, 32, 8, false, 64, 64, 2},
      {1, Instruction, 64, 4, false, 64, 256, 2},
      {2, Unified, 512, 8, false, 64, 1024, 2},
      {3, Unified, 65536, 64, false, 64, 16384, 64}}},
    {"Celeron 1.7 GHz (Willamette): leaf-2 descriptors, the trace cache left out",
     {{{0, 0}, {0x2, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{1, 0}, {0x00000F13, 0x00010808, 0, 0x3FEBFBFF}},
      {{2, 0}, {0x665B5001, 0, 0, 0x00397040}}},
     {{1, Data, 8, 4, false, 64, 32, 1}, {2, Unified, 128, 4, false, 64, 512, 1}}},
    {"Athlon XP 2200+: 0x80000005 and 0x80000006 with today's codes (8: 16 ways)",
     {{{0, 0}, {0x1, 0x68747541, 0x444D4163, 0x69746E65}},
      {{1, 0}, {0x00000680, 0, 0, 0x0383FBFF}},
      {{0x80000000, 0}, {0x80000008, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x80000005, 0}, {0x0408FF08, 0xFF20FF10, 0x40020140, 0x40020140}},
      {{0x80000006, 0}, {0, 0x41004100, 0x01008140, 0}}},
     {{1, Data, 64, 2, false, 64, 512, 1},
      {1, Instruction, 64, 2, false, 64, 512, 1},
      {2, Unified, 256, 16, false, 64, 256, 1}}},
    {"VIA C3 Ezra: the level 2 laid out as a level 1",
     {{{0, 0}, {0x1, 0x746E6543, 0x736C7561, 0x48727561}},
      {{1, 0}, {0x00000678, 0, 0, 0x00803135}},
      {{0x80000000, 0}, {0x80000006, 0, 0, 0}},
      {{0x80000005, 0}, {0, 0x08800880, 0x40040120, 0x40040120}},
      {{0x80000006, 0}, {0, 0, 0x40040120, 0}}},
     {{1, Data, 64, 4, false, 32, 512, 1},
      {1, Instruction, 64, 4, false, 32, 512, 1},
      {2, Unified, 64, 4, false, 32, 512, 1}}},
};

TEST(CacheLevels, FromEverySourceOfThem) {
  for (const auto& c : kCacheCases) {
    SCOPED_TRACE(c.name);
    const std::vector<CacheLevel> found = CacheLevelsOf(ViewOf(c.registers));
    // Stops before the loop when the counts differ, because the loop runs over `found` and would
    // read past the end of a shorter `expected`. It ends the whole test, so the entries after a
    // failing one go unchecked.
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      SCOPED_TRACE(i);
      // Pairing by position makes the order part of the check: levels rise, and at level 1 the
      // data cache comes before the instruction cache.
      EXPECT_EQ(found[i].level, c.expected[i].level);
      EXPECT_EQ(found[i].kind, c.expected[i].kind);
      EXPECT_EQ(found[i].size_kb, c.expected[i].size_kb);
      EXPECT_EQ(found[i].ways, c.expected[i].ways);
      EXPECT_EQ(found[i].fully_associative, c.expected[i].fully_associative);
      EXPECT_EQ(found[i].line_size, c.expected[i].line_size);
      EXPECT_EQ(found[i].sets, c.expected[i].sets);
      // Expected as the source states it, even where that is no power of two: 15 for the EPYC
      // level 3.
      EXPECT_EQ(found[i].shared_by, c.expected[i].shared_by);
    }
  }
}

// Absence takes two forms here: no leaf at all gives an empty list, and full associativity gives a
// cache whose `ways` is empty.
TEST(CacheLevels, AFullyAssociativeCacheHasNoWaysAndNoneMeansNone) {
  // A processor that gives no leaf at all, and one whose leaf 4 marks a cache fully associative.
  EXPECT_TRUE(CacheLevelsOf(ViewOf({})).empty());
  // Bit 9 of EAX in leaf 4, set in 0x221, marks the cache as fully associative. Only sub-leaf 0 is
  // given, so the list has to end after one cache.
  const RegisterMap fully = {{{0, 0}, {0x4, 0x756E6547, 0x6C65746E, 0x49656E69}},
                             {{1, 0}, {0x000006F6, 0, 0, 0}},
                             {{4, 0}, {0x00000221, 0x01C0003F, 0x3F, 0}}};
  const std::vector<CacheLevel> found = CacheLevelsOf(ViewOf(fully));
  // An assertion, not an expectation, because the lines below read found[0].
  ASSERT_EQ(found.size(), 1U);
  EXPECT_TRUE(found[0].fully_associative);
  // The leaf still counts 8 ways and the size is worked out from them; only the reported `ways`
  // stays empty, so neither 0 nor 8 would do here.
  EXPECT_EQ(found[0].ways, std::nullopt);
  EXPECT_EQ(found[0].size_kb, 32U);  // 8 ways x 64 bytes x 64 sets, as the leaf counts it
}

}  // namespace
}  // namespace divir
