// Hexadecimal digits: numbers read whole or not at all, bytes written in the
// case asked for.

#include "text/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace korvex::text {
namespace {

TEST(ParseHex, OnlyDigitsOfEitherCaseThatFitTheType) {
  const struct {
    std::string digits;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", 0},
      {"1f", 0x1F},
      {"FfFf", 0xFFFF},
      {"DeadBeef", 0xDEADBEEF},
      {"ffffffff", 0xFFFFFFFF},
      {"00000000000000000001", 1},  // leading zeros are not a longer value
      {"100000000", std::nullopt},  // one past 32 bits
      {"", std::nullopt},
      {"0x1", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1g", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt},  // a full-width digit one
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHex<std::uint32_t>(c.digits), c.value) << c.digits;
  EXPECT_EQ(ParseHex<std::uint8_t>("Ff"), 0xFF);
  EXPECT_EQ(ParseHex<std::uint8_t>("100"), std::nullopt);
}

TEST(ParseHexBytes, TwoDigitsForEachByteAndNothingElse) {
  std::array<std::uint8_t, 3> bytes{};
  ASSERT_TRUE(ParseHexBytes("00fF7a", bytes));
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0x00, 0xFF, 0x7A}));
  for (const char* wrong : {"", "00ff7", "00ff7a0", "00ff7g", "+7ff7a", " 7ff7a", "-1ff7a", "0x0f7a"})
    EXPECT_FALSE(ParseHexBytes(wrong, bytes)) << wrong;
  EXPECT_TRUE(ParseHexBytes("", std::span<std::uint8_t>{}));
}

TEST(HexDigits, BytesAreWrittenInTheCaseAskedFor) {
  const std::array<std::uint8_t, 4> bytes = {0x00, 0x0A, 0xBC, 0xFF};
  EXPECT_EQ(HexOfBytes(bytes, HexCase::kLower), "000abcff");
  EXPECT_EQ(HexOfBytes(bytes, HexCase::kUpper), "000ABCFF");
  EXPECT_EQ(HexOfBytes({}, HexCase::kUpper), "");
  std::string out = "\\x";
  AppendHexByte(out, 0x1B, HexCase::kUpper);
  EXPECT_EQ(out, "\\x1B");
  std::array<std::uint8_t, 4> read{};
  ASSERT_TRUE(ParseHexBytes(HexOfBytes(bytes, HexCase::kUpper), read));
  EXPECT_EQ(read, bytes);
}

TEST(HexDigits, WhichCharactersAreDigits) {
  for (const char c : std::string("09afAF")) EXPECT_TRUE(IsHexDigit(c)) << c;
  for (const char c : std::string("/:@G`g \xB2")) EXPECT_FALSE(IsHexDigit(c)) << c;
  EXPECT_FALSE(IsHexDigit('\0'));
  for (const char c : std::string("09af")) EXPECT_TRUE(IsLowerHexDigit(c)) << c;
  for (const char c : std::string("AFg/")) EXPECT_FALSE(IsLowerHexDigit(c)) << c;
}

}  // namespace
}  // namespace korvex::text
