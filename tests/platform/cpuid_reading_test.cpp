// A machine read whole: which leaves and sub-leaves each kind of leaf has,
// every processor pinned in turn, and a record that reads back the same.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/simulated/cpuid_dump.h"
#include "platform/simulated/cpuid_reading.h"
#include "platform/simulated/simulated_machine.h"
#include "tests/platform/registers_printer.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

constexpr std::uint32_t kHypervisorPresent = 1U << 31;

// One processor with a leaf of each way of naming sub-leaves, and sub-leaves
// past each leaf's end that a reading must leave alone.
RecordedProcessor ProcessorOfEveryKind() {
  RecordedProcessor p;
  p.leaves[0] = {0xD, 0x756E6547, 0x6C65746E, 0x49656E69};
  p.leaves[1] = {0x906A4, 0, kHypervisorPresent, 0};
  p.leaves[4] = {0x1C004121, 0, 0, 0};
  p.subleaves[{4, 1}] = {0x1C004122, 0, 0, 0};
  p.subleaves[{4, 2}] = {0x1C004143, 0, 0, 0};
  p.subleaves[{4, 4}] = {0x1C004163, 0, 0, 0};  // after the null sub-leaf 3
  p.leaves[7] = {1, 0x239CA7EB, 0, 0};
  p.subleaves[{7, 1}] = {0x00400810, 0, 0, 0};
  p.subleaves[{7, 2}] = {0, 0, 0, 0x17};  // above sub-leaf 0's EAX
  p.leaves[0xB] = {1, 2, 0x100, 0};
  p.subleaves[{0xB, 1}] = {6, 12, 0x201, 0};
  p.leaves[0xD] = {0x207, 0x340, 0xA88, 0};  // x87, SSE, AVX and PKRU in XCR0
  p.subleaves[{0xD, 1}] = {0xF, 0x3D0, 0x100, 0};  // PT in IA32_XSS
  p.subleaves[{0xD, 2}] = {0x100, 0x240, 0, 0};
  p.subleaves[{0xD, 8}] = {0x80, 0, 1, 0};
  p.subleaves[{0xD, 9}] = {8, 0xA80, 0, 0};
  p.subleaves[{0xD, 5}] = {0x40, 0x440, 0, 0};  // no such component
  p.leaves[0x40000000] = {0x40000010, 0x4B4D564B, 0x564B4D56, 0x4D};
  p.leaves[0x40000010] = {2400000, 1000000, 0, 0};
  p.leaves[0x80000000] = {0x8000001D, 0, 0, 0};
  p.leaves[0x8000001D] = {0x121, 0, 0, 0};
  p.subleaves[{0x8000001D, 1}] = {0x143, 0, 0, 0};
  return p;
}

std::set<LeafAndSubleaf> SubleavesOf(const RecordedProcessor& p) {
  std::set<LeafAndSubleaf> keys;
  for (const auto& [key, registers] : p.subleaves) keys.insert(key);
  return keys;
}

TEST(CpuidReading, EachLeafKeepsTheSubleavesItNames) {
  SimulatedMachine machine(CpuidDump{{ProcessorOfEveryKind()}});
  const RecordedProcessor read = ReadEveryLeaf(machine);
  const std::set<LeafAndSubleaf> expected = {
      {4, 1}, {4, 2}, {7, 1}, {0xB, 1}, {0xD, 1}, {0xD, 2}, {0xD, 8}, {0xD, 9}, {0x8000001D, 1}};
  EXPECT_EQ(SubleavesOf(read), expected);
  EXPECT_EQ(read.leaves.size(), 0xEU + 0x11U + 0x1EU) << "every leaf of the standard, hypervisor and extended ranges";
  for (const auto& [key, registers] : read.subleaves) {
    EXPECT_EQ(registers, ProcessorOfEveryKind().Answer(key.first, key.second));
  }
}

TEST(CpuidReading, ExecutesEachLeafAndSubleafOnce) {
  SimulatedMachine machine(CpuidDump{{ProcessorOfEveryKind()}});
  const RecordedProcessor read = ReadEveryLeaf(machine);
  // Beyond what it keeps: the null sub-leaf that ends each of leaves 4, 0xB
  // and 0x8000001D, and the first leaves of the Transmeta and Centaur ranges,
  // which tell that those ranges are not offered.
  EXPECT_EQ(machine.CpuidExecutions(), read.leaves.size() + read.subleaves.size() + 5U)
      << "a range's first leaf, which tells where the range ends, is not executed twice";
}

TEST(CpuidReading, NoHypervisorRangeWithoutTheHypervisorBit) {
  RecordedProcessor p = ProcessorOfEveryKind();
  p.leaves[1].ecx = 0;
  SimulatedMachine machine(CpuidDump{{p}});
  EXPECT_FALSE(ReadEveryLeaf(machine).leaves.contains(0x40000000));
}

TEST(CpuidReading, EveryProcessorIsReadPinnedAndTheAffinityComesBack) {
  RecordedProcessor second = ProcessorOfEveryKind();
  second.leaves[1].ebx = 0x01000000;  // APIC id 1
  SimulatedMachine machine(CpuidDump{{ProcessorOfEveryKind(), second}});
  const ProcessorSet before = machine.SaveAffinity();
  const CpuidDump read = ReadEveryProcessor(machine);
  ASSERT_EQ(read.processors.size(), 2U);
  EXPECT_EQ(read.processors[0].Answer(1, 0).ebx, 0U);
  EXPECT_EQ(read.processors[1].Answer(1, 0).ebx, 0x01000000U);
  EXPECT_EQ(machine.SaveAffinity(), before);
}

// The record of a recorded machine reads back as the leaves it read: the
// writer and the reader agree on every leaf and sub-leaf.
TEST(CpuidReading, ARecordReadsBackAsWhatWasRead) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  for (const auto& file : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(file);
    SimulatedMachine machine(LoadCpuidDump(file));
    const CpuidDump read = ReadEveryProcessor(machine);
    std::ostringstream record;
    WriteCpuidDump(record, read);
    const CpuidDump back = ParseCpuidDump(record.str(), "record");
    ASSERT_EQ(back.processors.size(), read.processors.size());
    for (std::size_t i = 0; i < read.processors.size(); ++i) {
      EXPECT_EQ(back.processors[i].leaves, read.processors[i].leaves);
      EXPECT_EQ(back.processors[i].subleaves, read.processors[i].subleaves);
    }
  }
}

}  // namespace
}  // namespace platform
