// UTF-8 read and written by one rule: RFC 3629's forms only, and each
// maximal ill-formed subpart read as one U+FFFD.

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvex::text {
namespace {

using namespace std::string_literals;

constexpr char32_t kBad = kReplacementCharacter;

std::vector<char32_t> Decoded(std::string_view bytes) {
  std::vector<char32_t> code_points;
  for (std::size_t at = 0; at < bytes.size();) code_points.push_back(NextCodePoint(bytes, at));
  return code_points;
}

TEST(Utf8Decoding, WellFormedSequencesAreReadAndEveryIllFormedSubpartIsOneReplacement) {
  const struct {
    std::string bytes;
    std::vector<char32_t> read;
  } cases[] = {
      {"", {}},
      {"A\0z"s, {'A', 0, 'z'}},
      {"\x7F", {0x7F}},
      {"\xC2\x80", {0x80}},  // the shortest and longest of each length
      {"\xDF\xBF", {0x7FF}},
      {"\xE0\xA0\x80", {0x800}},
      {"\xEF\xBF\xBF", {0xFFFF}},
      {"\xF0\x90\x80\x80", {0x10000}},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"\xED\x9F\xBF", {0xD7FF}},  // just below the surrogates
      {"\xEE\x80\x80", {0xE000}},  // just above them
      // Overlong forms: C0 and C1 never lead; E0 and F0 refuse a second byte
      // that would make one, so each byte is a subpart of its own.
      {"\xC0\xAF", {kBad, kBad}},
      {"\xC1\xBF", {kBad, kBad}},
      {"\xE0\x80\xAF", {kBad, kBad, kBad}},
      {"\xE0\x9F\xBF", {kBad, kBad, kBad}},
      {"\xF0\x80\x80\xAF", {kBad, kBad, kBad, kBad}},
      {"\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
      // Surrogates (U+D800, U+DFFF) and values past U+10FFFF.
      {"\xED\xA0\x80", {kBad, kBad, kBad}},
      {"\xED\xBF\xBF", {kBad, kBad, kBad}},
      {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"\xF5\x80\x80\x80", {kBad, kBad, kBad, kBad}},
      {"\xFE\xFF", {kBad, kBad}},
      // Cut-off sequences: the lead and what fitted make one subpart.
      {"\xC3", {kBad}},
      {"\xE2\x82", {kBad}},
      {"\xF0\x9F\x92", {kBad}},
      {"\xE2\x82" "A", {kBad, 'A'}},
      {"\xF0\x9F\xE2\x82\xAC", {kBad, 0x20AC}},  // a good sequence right after a cut one
      // Stray continuation bytes, and Windows-1252 text taken for UTF-8.
      {"\x80", {kBad}},
      {"a\xBF\xBF" "b", {'a', kBad, kBad, 'b'}},
      {"caf\xE9", {'c', 'a', 'f', kBad}},
      // The Unicode Standard's own example (chapter 3, table 3-8).
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       {'a', kBad, kBad, kBad, 'b', kBad, 'c', kBad, kBad, 'd'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decoded(c.bytes), c.read) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Utf8Length(c.bytes), c.read.size()) << testing::PrintToString(c.bytes);
    // Valid exactly when nothing had to be replaced.
    const bool replaced = std::find(c.read.begin(), c.read.end(), kBad) != c.read.end();
    EXPECT_EQ(IsValidUtf8(c.bytes), !replaced) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8Decoding, FirstSequenceSaysWhetherTheBytesWereWellFormed) {
  EXPECT_TRUE(FirstSequence("\xE2\x82\xAC!").valid);
  EXPECT_EQ(FirstSequence("\xE2\x82\xAC!").length, 3u);
  EXPECT_FALSE(FirstSequence("\xEF\xBF").valid);
  EXPECT_EQ(FirstSequence("\xEF\xBF").length, 2u);
  // A replacement character that was sent is a character like any other.
  EXPECT_TRUE(FirstSequence("\xEF\xBF\xBD").valid);
  EXPECT_EQ(FirstSequence("\xEF\xBF\xBD").code_point, kBad);
}

TEST(Utf8Encoding, EachLengthStartsWhereTheLastEnds) {
  const struct {
    char32_t code_point;
    std::string bytes;
  } cases[] = {
      {0, "\0"s},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // What is no scalar value is written as U+FFFD, never as bytes that
      // the decoder above would refuse.
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    AppendUtf8(out, c.code_point);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.code_point);
  }
}

TEST(Utf8Encoding, EveryScalarValueReadsBackAsItself) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (!IsScalarValue(c)) continue;
    std::string bytes;
    AppendUtf8(bytes, c);
    std::size_t at = 0;
    ASSERT_EQ(NextCodePoint(bytes, at), c) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(at, bytes.size()) << std::hex << static_cast<std::uint32_t>(c);
  }
}

}  // namespace
}  // namespace korvex::text
