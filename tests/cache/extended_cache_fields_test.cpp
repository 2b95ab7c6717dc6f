// The bit layout of the extended cache leaves, decoded from bare registers:
// hand-made register values, then the registers of every recorded processor
// that describes its caches this way.

#include <gtest/gtest.h>

#include <string>

#include "cpu/cache/extended_cache_fields.h"
#include "tests/cache/cache_test_support.h"

namespace divir {

// Found by the test framework next to the type, to show a decode that differs.
void PrintTo(const ExtendedCacheFields& fields, std::ostream* out) {
  *out << "size " << fields.size_in_bytes << ", line " << fields.line_size << ", code "
       << fields.associativity_code;
}

namespace cache_test {
namespace {

using korvex::test::SimulatedMachineScope;
using enum CacheKind;

// Compares size, line size and associativity code as one value. The registers are passed in, so no
// machine is simulated, and a new layout rule needs only another row.
TEST(DecodeExtendedCache, RegisterLayouts) {
  struct Case {
    const char* what;
    CpuidRegisters leaf;
    CacheKind kind;
    Level2SizeBits level2_size;
    ExtendedCacheFields fields;
  };
  // With every bit set, an empty result can only come from the kind having no field in these
  // leaves, not from empty registers.
  const CpuidRegisters full = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  // Registers stand in the order EAX, EBX, ECX, EDX. In 0x40020140 the top byte 0x40 is 64 KB, so
  // 65536 bytes, bits 16-23 give code 2 and the low byte gives a 64-byte line. At level 2 with a
  // 16-bit size, 0x02046140 uses bits 16-23 twice: 0x0204 is the size in KB, and its low byte 4 is
  // also the code.
  const Case cases[] = {
      {"level-1 data from ECX", {0, 0, 0x40020140, 0x20080120}, Level1Data, Level2SizeBits::Bits16To31,
       {65536, 64, 2}},
      {"level-1 instruction from EDX", {0, 0, 0x40020140, 0x20080120}, Level1Instruction,
       Level2SizeBits::Bits16To31, {32768, 32, 8}},
      {"level 1 ignores the level-2 layout", {0, 0, 0x40020140, 0}, Level1Data, Level2SizeBits::Bits24To31,
       {65536, 64, 2}},
      {"level-2 size in bits 16-31, code in bits 16-23", {0, 0, 0x02046140, 0}, Level2, Level2SizeBits::Bits16To31,
       {0x0204 * 1024, 0x40, 4}},
      {"level-2 size in bits 24-31", {0, 0, 0x40100120, 0}, Level2, Level2SizeBits::Bits24To31, {65536, 32, 0x10}},
      {"the largest level-2 size", {0, 0, 0xFFFF0040, 0}, Level2, Level2SizeBits::Bits16To31,
       {0xFFFF * 1024, 0x40, 0xFF}},
      {"a line size without a size", {0, 0, 0x00020140, 0x00020140}, Level1Data, Level2SizeBits::Bits16To31,
       {0, 0x40, 2}},
      {"EAX and EBX never count", {0xFFFFFFFF, 0xFFFFFFFF, 0, 0}, Level2, Level2SizeBits::Bits16To31, {}},
      {"no level-1 unified cache", full, Level1Unified, Level2SizeBits::Bits16To31, {}},
      {"no level-3 cache", full, Level3, Level2SizeBits::Bits16To31, {}},
      {"no trace cache", full, Trace, Level2SizeBits::Bits16To31, {}},
      {"a kind beyond the list", full, static_cast<CacheKind>(99), Level2SizeBits::Bits24To31, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeExtendedCache(c.leaf, c.kind, c.level2_size), c.fields) << c.what;
  }
}

// The fact sheet's caches follow from the recorded registers alone, but for
// the fixed level-2 associativity of AMD family 6, which the detector adds.
TEST(DecodeExtendedCache, RecordedRegistersGiveTheFactSheetCaches) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  for (const korvex::test::RecordedDump& row : korvex::test::RecordedDumps()) {
    // Only the first processor is read below, so facts recorded for another one cannot be
    // compared. Missing facts are ruled out here because row.caches is dereferenced later.
    if (!row.caches || row.caches_of_processor != kFirstProcessor) continue;
    SCOPED_TRACE(row.file);
    SimulatedMachineScope machine(korvex::test::DumpPath(row.file));
    if (GlobalCpu().Processors(kFirstProcessor)->Vendor()->CacheStyle() != VendorCacheStyle::ExtendedLeaves) continue;
    // The decode takes the layout from its caller. The choice changes the size: 0x40100120 is 64
    // KB by bits 24-31 but 0x4010 KB by bits 16-31.
    const Level2SizeBits level2_size =
        row.vendor == CpuVendorId::Centaur ? Level2SizeBits::Bits24To31 : Level2SizeBits::Bits16To31;
    for (const CacheKind kind : {Level1Instruction, Level1Data, Level2}) {
      SCOPED_TRACE(KindName(kind));
      const Ref<ICpuid> leaf = RunCpuid(kFirstProcessor, kind == Level2 ? 0x80000006U : 0x80000005U);
      const CpuidRegisters registers = {leaf->Eax()->Value(), leaf->Ebx()->Value(), leaf->Ecx()->Value(),
                                        leaf->Edx()->Value()};
      const ExtendedCacheFields fields = DecodeExtendedCache(registers, kind, level2_size);
      const CacheFacts expected = Expected(kind, *row.caches);
      // The size is compared even when the fact sheet has no such cache. Line size and code are
      // not, because a register may hold them without a size, as 0x00020140 does.
      EXPECT_EQ(fields.size_in_bytes, expected.size);
      if (!expected.available) continue;
      EXPECT_EQ(fields.line_size, expected.line_size);
      const bool fixed_by_detector = kind == Level2 && row.vendor == CpuVendorId::Amd && row.signature.family == 6;
      if (!fixed_by_detector) {
        // The decode yields a bare code, which has to become an index into the associativity table
        // before its text can be compared.
        EXPECT_EQ(kCacheAssociativities[static_cast<std::size_t>(AssociativityOfCode(fields.associativity_code))].Text,
                  expected.associativity);
      }
    }
  }
}

}  // namespace
}  // namespace cache_test
}  // namespace divir
