// The look-up a snapshot answers from: the same registers as the record for
// every question, the leaves it lays out and the ones it leaves to the record.

#include "platform/simulated/leaf_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/platform/registers_printer.h"
#include "tests/support/recorded_dumps.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

// Every recorded leaf and sub-leaf, the leaves around each range's first and
// last (gaps, one past the end, the range below), and sub-leaves nobody recorded.
void ExpectSameAnswers(const RecordedProcessor& processor) {
  const LeafIndex index(processor);
  const auto same = [&](std::uint32_t leaf, std::uint32_t subleaf) {
    EXPECT_EQ(index.Answer(leaf, subleaf), processor.Answer(leaf, subleaf))
        << std::hex << "leaf " << leaf << " sub-leaf " << subleaf;
  };
  for (const auto& [leaf, registers] : processor.leaves) {
    for (const std::uint32_t near : {leaf - 1, leaf, leaf + 1}) {
      for (const std::uint32_t subleaf : {0U, 1U, 2U}) same(near, subleaf);
    }
  }
  for (const auto& [key, registers] : processor.subleaves) same(key.first, key.second);
  for (const std::uint32_t base : {0U, 0x40000000U, 0x7FFFFFFFU, 0x80000000U, 0x80860000U, 0xC0000000U}) {
    for (std::uint32_t offset = 0; offset <= 0x101; ++offset) same(base + offset, 0);
  }
  same(0xFFFFFFFFU, 0);
}

TEST(LeafIndex, AnswersAsTheRecordOfEveryRecordedMachine) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << korvex::test::DumpsFolder();
  for (const auto& file : korvex::test::AllDumpFiles()) {
    SCOPED_TRACE(file);
    const CpuidDump dump = LoadCpuidDump(file);
    for (const RecordedProcessor& processor : dump.processors) ExpectSameAnswers(processor);
  }
}

// Hand-made records: a gap in each range, a leaf beyond the 256 a range is
// read to, a range with only its first leaf, and one with none at all.
TEST(LeafIndex, AnswersAsTheRecordOfGapsAndStrayLeaves) {
  const CpuidRegisters a{1, 2, 3, 4};
  const CpuidRegisters b{5, 6, 7, 8};
  const RecordedProcessor cases[] = {
      {{{0, a}, {3, b}, {0x80000000U, a}, {0x80000004U, b}}, {{{3, 1}, a}}},
      {{{0, a}, {0x100, b}, {0x80000100U, a}, {0x800000FFU, b}}},
      {{{0x80000000U, b}}},
      {},
  };
  for (const RecordedProcessor& processor : cases) ExpectSameAnswers(processor);
}

}  // namespace
}  // namespace platform
