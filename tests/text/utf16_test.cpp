// UTF-16 and UTF-8 into each other: surrogate pairs joined and split, and
// whatever is ill-formed on either side read as U+FFFD.

#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex::text {
namespace {

TEST(Utf16, PairsAreJoinedAndLoneSurrogatesReplaced) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"CPUID", "CPUID"},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F4BE", "\xF0\x9F\x92\xBE"},  // D83D DCBE
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},  // DBFF DFFF
      {{0xD83D}, "\xEF\xBF\xBD"},           // a high surrogate at the end
      {{0xDCBE, 'a'}, "\xEF\xBF\xBD" "a"},  // a low one alone
      {{0xD83D, 'a'}, "\xEF\xBF\xBD" "a"},  // a high one before no low one
      {{0xDCBE, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the pair reversed
      {{0xD83D, 0xD83D, 0xDCBE}, "\xEF\xBF\xBD\xF0\x9F\x92\xBE"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  // Every well-formed text comes back as it went.
  for (const auto& c : cases) {
    if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
      EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
  }
}

TEST(Utf16, IllFormedUtf8BecomesOneReplacementASubpart) {
  EXPECT_EQ(Utf8ToUtf16("a\xE2\x82" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate is no pair half
  EXPECT_EQ(Utf8ToUtf16("caf\xE9"), u"caf\uFFFD");
}

}  // namespace
}  // namespace korvex::text
