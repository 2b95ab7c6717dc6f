// The associativity value object: the list's texts and codes, and the
// mapping from a code back to its entry.

#include <gtest/gtest.h>

#include <string>

#include "tests/cache/cache_test_support.h"

namespace divir::cache_test {
namespace {

TEST(CpuCacheAssociativity, EveryIndexOfTheList) {
  const struct {
    std::uint8_t index;
    const char* text;
    std::uint32_t code;
  } cases[] = {{0, "None", 0},   {1, "Direct", 1}, {2, "2-Way", 2}, {3, "4-Way", 4},
               {4, "8-Way", 6},  {5, "16-Way", 8}, {6, "Full", 15},
               // Beyond the list, as no caller asks: read as "None" rather than past its end.
               {7, "None", 0},   {255, "None", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    const Ref<ICpuCacheAssociativity> associativity = Make<TCpuCacheAssociativity>(c.index);
    EXPECT_EQ(associativity->AsString(), c.text);
    EXPECT_EQ(associativity->Code()->Value(), c.code);
  }
}

}  // namespace
}  // namespace divir::cache_test
