// Caches described by descriptors: Intel's leaf 2, and the extended cache
// leaves read as descriptors on vendors that use the descriptor table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cache/cache_by_descriptor.h"
#include "tests/cache/cache_test_support.h"

namespace divir::cache_test {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using enum CacheKind;

// The list in `present` is complete: a kind left out of it must be reported as absent, so an empty
// list means no caches at all.
struct DescriptorCase {
  const char* what;
  CpuidRegisters leaf2;
  std::vector<ExpectedCache> present;
};

TEST(CacheByDescriptor, IntelLeaf2Combinations) {
  // Bytes are read from the lowest up, so 0x665B5001 holds 01, 50, 5B and 66, where 01 is also the
  // run count. In the first case 66 gives the data cache, 7A level 2 and 70 the trace cache, while
  // 50 and 5B add nothing. The 0x40 cases place their bytes alike in the register, yet 0x43
  // survives and 0x39 does not: the order of the table decides, not that of the registers. The
  // pair 0x86 and 0x7C is tried both ways round for the same reason.
  const DescriptorCase cases[] = {
      {"bytes 01 50 5B 66, eight zeros, 00 70 7A 00",
       {0x665B5001, 0, 0, 0x007A7000},
       {{Level1Data, 8192, 64, "4-Way"}, {Level2, 262144, 64, "8-Way"}, {Trace, 12288, 0, "8-Way"}}},
      {"0x40 with 0x43 listed after it", {0x00434001, 0, 0, 0}, {{Level2, 524288, 32, "4-Way"}}},
      {"0x40 with 0x41, the first level-2 row after it", {0x00414001, 0, 0, 0}, {{Level2, 131072, 32, "4-Way"}}},
      {"0x40 with 0x87, the last level-2 row", {0x00874001, 0, 0, 0}, {{Level2, 1048576, 64, "8-Way"}}},
      {"0x40 with 0x39 listed before it", {0x00394001, 0, 0, 0}, {}},
      {"0x40 with 0x3B listed before it", {0x003B4001, 0, 0, 0}, {}},
      {"0x40 with 0x3C listed before it", {0x003C4001, 0, 0, 0}, {}},
      {"0x40 clears level 3", {0x00294001, 0, 0, 0}, {}},
      {"0x30 and 0x2C", {0x00302C01, 0, 0, 0},
       {{Level1Instruction, 32768, 64, "8-Way"}, {Level1Data, 32768, 64, "8-Way"}}},
      {"0x2C, 0x30 and 0x7C", {0x7C302C01, 0, 0, 0},
       {{Level1Instruction, 32768, 64, "8-Way"}, {Level1Data, 32768, 64, "8-Way"}, {Level2, 1048576, 64, "8-Way"}}},
      {"0x86 wins over 0x7C, reported after it", {0x0000867C, 0, 0, 1}, {{Level2, 524288, 64, "4-Way"}}},
      {"0x86 wins over 0x7C, reported before it", {0x00007C86, 0, 0, 1}, {{Level2, 524288, 64, "4-Way"}}},
      {"0x72 wins over 0x70", {0x00707201, 0, 0, 0}, {{Trace, 32768, 0, "8-Way"}}},
      {"a Pentium-era pair", {0x000A0601, 0, 0, 0},
       {{Level1Instruction, 8192, 32, "4-Way"}, {Level1Data, 8192, 32, "2-Way"}}},
      {"a register with bit 31 set holds nothing", {0x00000001, 0x8000432C, 0x80000000, 0x00000030},
       {{Level1Instruction, 32768, 64, "8-Way"}}},
      {"every register invalid", {0x80302C01, 0x80434343, 0x807C7C7C, 0x80292929}, {}},
      {"no descriptors", {0x00000001, 0, 0, 0}, {}},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedMachineScope machine(DumpOf({IntelLeaves(c.leaf2)}));
    ExpectCaches(0, c.present);
  }
}

struct SingleDescriptor {
  std::uint8_t descriptor;
  ExpectedCache cache;
};

// Every descriptor the table knows, reported alone.
TEST(CacheByDescriptor, EachDescriptorAlone) {
  const SingleDescriptor cases[] = {
      {0x06, {Level1Instruction, 8192, 32, "4-Way"}},    {0x08, {Level1Instruction, 16384, 32, "4-Way"}},
      {0x30, {Level1Instruction, 32768, 64, "8-Way"}},   {0x0A, {Level1Data, 8192, 32, "2-Way"}},
      {0x0C, {Level1Data, 16384, 32, "4-Way"}},          {0x2C, {Level1Data, 32768, 64, "8-Way"}},
      {0x66, {Level1Data, 8192, 64, "4-Way"}},           {0x67, {Level1Data, 16384, 64, "4-Way"}},
      {0x68, {Level1Data, 32768, 64, "4-Way"}},          {0x39, {Level2, 131072, 64, "4-Way"}},
      {0x3B, {Level2, 131072, 64, "2-Way"}},             {0x3C, {Level2, 262144, 64, "4-Way"}},
      {0x41, {Level2, 131072, 32, "4-Way"}},             {0x42, {Level2, 262144, 32, "4-Way"}},
      {0x43, {Level2, 524288, 32, "4-Way"}},             {0x44, {Level2, 1048576, 32, "4-Way"}},
      {0x45, {Level2, 2097152, 32, "4-Way"}},            {0x79, {Level2, 131072, 64, "8-Way"}},
      {0x7A, {Level2, 262144, 64, "8-Way"}},             {0x7B, {Level2, 524288, 64, "8-Way"}},
      {0x7C, {Level2, 1048576, 64, "8-Way"}},            {0x82, {Level2, 262144, 32, "8-Way"}},
      {0x83, {Level2, 524288, 32, "8-Way"}},             {0x84, {Level2, 1048576, 32, "8-Way"}},
      {0x85, {Level2, 2097152, 32, "8-Way"}},            {0x86, {Level2, 524288, 64, "4-Way"}},
      {0x87, {Level2, 1048576, 64, "8-Way"}},            {0x22, {Level3, 524288, 64, "4-Way"}},
      {0x23, {Level3, 1048576, 64, "8-Way"}},            {0x25, {Level3, 2097152, 64, "8-Way"}},
      {0x29, {Level3, 4194304, 64, "8-Way"}},            {0x70, {Trace, 12288, 0, "8-Way"}},
      {0x71, {Trace, 16384, 0, "8-Way"}},                {0x72, {Trace, 32768, 0, "8-Way"}},
  };
  for (const SingleDescriptor& c : cases) {
    SCOPED_TRACE("descriptor " + std::to_string(c.descriptor));
    // The descriptor goes into the second byte, above a run count of 1, so 0x7C becomes 0x7C01.
    // ExpectCaches then also proves that it adds no cache of another kind.
    SimulatedMachineScope machine(DumpOf({IntelLeaves({0x01U | (std::uint32_t{c.descriptor} << 8), 0, 0, 0})}));
    ExpectCaches(0, {c.cache});
  }
}

TEST(CpuCacheDescriptors, RegistersGiveDescriptorsInOrderLowestByteFirst) {
  // Each byte holds its own position, from 0x01 in the lowest byte of the first register to 0x10
  // in the highest byte of the fourth, so a swapped byte or register shows up as a wrong number.
  SimulatedMachineScope machine(DumpOf({IntelLeaves({0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D})}));
  const Ref<ICpuCacheDescriptors> list = Make<TCpuCacheDescriptors>(kFirstProcessor, Level2);
  for (std::int32_t i = 1; i <= 16; ++i) EXPECT_EQ(list->Descriptor(i), i) << "descriptor " << i;
  // Descriptors are numbered from 1 to 16; a number outside that range answers 0 instead of
  // reading past the list.
  for (const std::int32_t outside : {0, 17, -1}) EXPECT_EQ(list->Descriptor(outside), 0) << "number " << outside;
  EXPECT_FALSE(list->Contains(0)->Value());
  EXPECT_TRUE(list->Contains(16)->Value());
  // 257 cut down to a byte would be 1, which is in the list, so the number has to be compared at
  // full width.
  for (const std::int32_t absent : {17, 255, 256 + 1, -1}) EXPECT_FALSE(list->Contains(absent)->Value()) << absent;
}

TEST(CpuCacheDescriptors, InvalidRegisterLeavesItsFourDescriptorsZero) {
  // The second register, 0x88070605, has bit 31 set and is discarded whole. Its four places stay
  // in the list as zeros, so descriptor 9 is still number 9, and Contains(0) becomes true.
  SimulatedMachineScope machine(DumpOf({IntelLeaves({0x04030201, 0x88070605, 0x0C0B0A09, 0x100F0E0D})}));
  const Ref<ICpuCacheDescriptors> list = Make<TCpuCacheDescriptors>(kFirstProcessor, Level2);
  for (std::int32_t i = 5; i <= 8; ++i) EXPECT_EQ(list->Descriptor(i), 0) << "descriptor " << i;
  EXPECT_EQ(list->Descriptor(9), 9);
  EXPECT_TRUE(list->Contains(0)->Value());
  EXPECT_FALSE(list->Contains(5)->Value());
}

// Leaf 2 runs once to learn N from its low byte, then N times in a row.
TEST(CpuCacheDescriptors, Leaf2RunsAsOftenAsItsCountByteSays) {
  const auto executions_for = [](std::uint8_t count_byte) {
    SimulatedMachineScope machine(DumpOf({IntelLeaves({0x00007C00U | count_byte, 0, 0, 0})}));
    // Clearing the log leaves only the CPUID runs made while the list is built to be counted.
    machine->ClearLogs();
    const Ref<ICpuCacheDescriptors> list = Make<TCpuCacheDescriptors>(kFirstProcessor, Level2);
    return static_cast<std::int64_t>(machine->CpuidExecutions());
  };
  const std::int64_t once = executions_for(1);
  for (const std::uint8_t n : std::initializer_list<std::uint8_t>{0, 2, 5, 255}) {
    // Taking the difference from a count of 1 cancels whatever fixed number of other CPUID runs
    // the list needs. A count of 5 gives 4 more and 255 gives 254 more, while 0 gives -1, which is
    // why the counts are signed.
    EXPECT_EQ(executions_for(n) - once, std::int64_t{n} - 1) << "count byte " << int{n};
  }
}

TEST(CpuCacheDescriptors, CountByteStaysInTheFirstDescriptor) {
  // The count byte 2 is itself the first descriptor and matches no cache, so only 0x7C in the
  // second byte has an effect.
  SimulatedMachineScope machine(DumpOf({IntelLeaves({0x00007C02, 0, 0, 0})}));
  EXPECT_EQ(Make<TCpuCacheDescriptors>(kFirstProcessor, Level2)->Descriptor(1), 2);
  ExpectCaches(0, {{Level2, 1048576, 64, "8-Way"}});
}

// Zero runs execute nothing: every register reads 0, whatever leaf 2 holds.
TEST(CpuCacheDescriptors, CountByteZeroReadsNoDescriptors) {
  // With a run count of 1 these same bytes would report level-1, level-2 and trace caches, so the
  // empty result comes from the zero alone.
  SimulatedMachineScope machine(DumpOf({IntelLeaves({0x7C302C00, 0x00000043, 0, 0x00000070})}));
  const Ref<ICpuCacheDescriptors> list = Make<TCpuCacheDescriptors>(kFirstProcessor, Level2);
  for (std::int32_t i = 1; i <= 16; ++i) EXPECT_EQ(list->Descriptor(i), 0) << "descriptor " << i;
  ExpectCaches(0, {});
}

TEST(CpuCacheDescriptors, ProcessorWithoutLeaf2HasNoCaches) {
  Leaves leaves = IntelLeaves({0x7C302C01, 0, 0, 0});
  // Leaf 2 keeps its contents, but leaf 0 now names 1 as the highest leaf, so leaf 2 must not be
  // used.
  leaves[0] = korvex::test::VendorLeaf("GenuineIntel", 1);
  SimulatedMachineScope machine(DumpOf({leaves}));
  ExpectCaches(0, {});
}

// Each processor answers for itself: the descriptors come from the processor asked.
TEST(CpuCacheDescriptors, ReadOnTheProcessorAsked) {
  // The two processors differ in both descriptor and run count, so an answer read on the wrong one
  // cannot pass.
  SimulatedMachineScope machine(DumpOf({IntelLeaves({0x00007C01, 0, 0, 0}), IntelLeaves({0x00004302, 0, 0, 0})}));
  ExpectCaches(0, {{Level2, 1048576, 64, "8-Way"}});
  ExpectCaches(1, {{Level2, 524288, 32, "4-Way"}});
  // An index beyond the last processor reads processor 0.
  ExpectCaches(7, {{Level2, 1048576, 64, "8-Way"}});
  // Bits 0 and 1 are the two simulated processors; a pin left in place would show as 0b01 or 0b10.
  EXPECT_EQ(machine->AffinityMask(), 0b11U) << "every pin was undone";
}

// Vendors that use the descriptor table but not leaf 2 read the extended
// cache leaf of the kind as descriptors: 0x80000005 for level-1 and trace
// caches, 0x80000006 for the others.
TEST(CpuCacheDescriptors, OtherVendorsReadTheExtendedLeafOfTheKind) {
  // Here 2C is the data cache, 70 the trace cache and 30 the instruction cache; in leaf6, 43 is
  // level 2 and 22 level 3. The first register is 0 in both leaves and the caches are still
  // expected, so the run count of leaf 2 plays no part here.
  const CpuidRegisters leaf5 = {0, 0x00000045, 0x0000702C, 0x00000030};  // 0x45 must not reach level 2
  const CpuidRegisters leaf6 = {0, 0x00000072, 0x00002243, 0};          // 0x72 must not reach the trace cache
  for (const char* vendor : {"CyrixInstead", "NexGenDriven", "UMC UMC UMC ", "RiseRiseRise", "HygonGenuine"}) {
    SCOPED_TRACE(vendor);
    Leaves leaves = ExtendedLeaves(vendor, 0x540, leaf5, leaf6);
    // ExtendedLeaves names 1 as the highest basic leaf. Raising it to 2 makes leaf 2 available, so
    // that its 0x87 would show up as a 1 MB level 2 if it were read by mistake.
    leaves[0] = korvex::test::VendorLeaf(vendor, 2);
    leaves[2] = {0x87000001, 0, 0, 0};  // leaf 2 is Intel's alone
    SimulatedMachineScope machine(DumpOf({leaves}));
    ExpectCaches(0, {{Level1Instruction, 32768, 64, "8-Way"},
                     {Level1Data, 32768, 64, "8-Way"},
                     {Level2, 524288, 32, "4-Way"},
                     {Level3, 524288, 64, "4-Way"},
                     {Trace, 12288, 0, "8-Way"}});
  }
}

TEST(CpuCacheDescriptors, OtherVendorWithoutExtendedLeavesHasNoCaches) {
  // The leaves hold descriptors that give five caches in the test above, but the highest extended
  // leaf is reported as 0x80000004, one short of the first cache leaf, so neither may be read.
  const Leaves leaves = ExtendedLeaves("CyrixInstead", 0x540, {0, 0, 0x0000702C, 0x30}, {0, 0, 0x2243, 0},
                                       0x80000004U);
  SimulatedMachineScope machine(DumpOf({leaves}));
  ExpectCaches(0, {});
}

}  // namespace
}  // namespace divir::cache_test
