// Sets of processors beyond the 32 that the pins can name.

#include "platform/processor_set.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Adds in the order given, so {299, 5, 64} also checks that a high number added first leaves room
// for lower ones after it.
ProcessorSet Of(std::initializer_list<std::size_t> processors) {
  ProcessorSet set;
  for (const std::size_t processor : processors) set.Add(processor);
  return set;
}

TEST(ProcessorSet, HoldsProcessorsOfAnyNumber) {
  struct Case {
    const char* what;
    ProcessorSet set;
    std::size_t count;
    std::size_t end;
    std::optional<std::size_t> lowest;
    std::uint32_t mask32;
    std::uint64_t mask64;
  };
  // The end is one past the highest number: {299, 5, 64} ends at 300, the empty set at 0. The
  // masks leave out what they cannot name without any sign of it, so that set gives bit 5 alone in
  // both, and {200} gives 0 though it is not empty.
  const Case cases[] = {
      {"empty", {}, 0, 0, std::nullopt, 0, 0},
      {"a mask", ProcessorSet::FromMask(0b1010), 2, 4, 1, 0b1010, 0b1010},
      {"processors 32 and 63", ProcessorSet::FromMask(0x8000000100000000), 2, 64, 32, 0, 0x8000000100000000},
      {"the first 64", ProcessorSet::FirstProcessors(64), 64, 64, 0, 0xFFFFFFFF, ~std::uint64_t{0}},
      {"the first 300", ProcessorSet::FirstProcessors(300), 300, 300, 0, 0xFFFFFFFF, ~std::uint64_t{0}},
      {"far apart", Of({299, 5, 64}), 3, 300, 5, 0b100000, 0b100000},
      {"beyond the first word only", Of({200}), 1, 201, 200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.set.Empty(), c.count == 0);
    EXPECT_EQ(c.set.Count(), c.count);
    EXPECT_EQ(c.set.End(), c.end);
    EXPECT_EQ(c.set.Lowest(), c.lowest);
    EXPECT_EQ(c.set.Mask32(), c.mask32);
    EXPECT_EQ(c.set.Mask64(), c.mask64);
  }
}

TEST(ProcessorSet, EqualSetsCompareEqualHoweverTheyWereMade) {
  EXPECT_EQ(Of({0, 1, 2}), ProcessorSet::FromMask(0b111));
  EXPECT_EQ(ProcessorSet::FirstProcessors(0), ProcessorSet{});
  EXPECT_EQ(ProcessorSet::FromMask(0), ProcessorSet{});
  EXPECT_EQ(Of({200}) & ProcessorSet::FirstProcessors(64), ProcessorSet{}) << "no empty words left behind";
  // Only 3 and 70 lie below 100; 299 drops out.
  EXPECT_EQ(Of({3, 70, 299}) & ProcessorSet::FirstProcessors(100), Of({3, 70}));
  EXPECT_NE(Of({3, 70}), Of({3, 71}));
  EXPECT_TRUE(Of({299}).Contains(299));
  EXPECT_FALSE(Of({299}).Contains(298));
  // A question far past the set's end of 300 is allowed and answers false.
  EXPECT_FALSE(Of({299}).Contains(100000));
}

// A copy skips the words beyond the first when the copied set has none; a
// set copied over one that has them must lose them all the same.
TEST(ProcessorSet, ACopyIsTheSetWhateverItCopiesOver) {
  const ProcessorSet small = Of({1, 5});
  const ProcessorSet large = Of({1, 70, 299});
  // All nine pairs, a set over its equal included.
  for (const ProcessorSet& from : {small, large, ProcessorSet{}}) {
    for (const ProcessorSet& over : {small, large, ProcessorSet{}}) {
      ProcessorSet copy = over;
      copy = from;
      EXPECT_EQ(copy, from);
      // Checked beside equality because leftovers would show here: {1, 5} over {1, 70, 299} must
      // bring the end from 300 down to 6 and the count from 3 to 2.
      EXPECT_EQ(copy.End(), from.End());
      EXPECT_EQ(copy.Count(), from.Count());
      const ProcessorSet constructed(from);
      EXPECT_EQ(constructed, from);
    }
  }
}

}  // namespace
}  // namespace platform
