// Percent-encoding: what is escaped, how escapes are read back, and which
// escapes are refused.

#include "text/percent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvex::text {
namespace {

using namespace std::string_literals;

TEST(PercentEncode, OnlyTheUnreservedCharactersStayAsTheyAre) {
  const struct {
    std::string bytes;
    std::string encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},  // never "+", which a query reader would take for a blank
      {"+&=?#/%", "%2B%26%3D%3F%23%2F%25"},
      {"Intel(R) Core(TM)", "Intel%28R%29%20Core%28TM%29"},
      {"\xC3\xA9", "%C3%A9"},
      {"\0\x7F\xFF"s, "%00%7F%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.bytes), c.encoded) << c.encoded;
}

TEST(PercentDecode, EscapesOfEitherCaseAreReadAndPlusFollowsTheCallersForm) {
  const struct {
    std::string text;
    std::optional<std::string> in_query;
    std::optional<std::string> in_path;
  } cases[] = {
      {"", "", ""},
      {"plain", "plain", "plain"},
      {"a+b", "a b", "a+b"},
      {"a%2Bb", "a+b", "a+b"},  // an escaped plus is a plus either way
      {"%41%4a%4A%c3%A9", "AJJ\xC3\xA9", "AJJ\xC3\xA9"},
      {"%00", "\0"s, "\0"s},
      {"%25", "%", "%"},
      // A "%" that two hexadecimal digits do not follow.
      {"%", std::nullopt, std::nullopt},
      {"100%", std::nullopt, std::nullopt},
      {"%4", std::nullopt, std::nullopt},
      {"a%4", std::nullopt, std::nullopt},
      {"%G1", std::nullopt, std::nullopt},
      {"%1g", std::nullopt, std::nullopt},
      {"%%41", std::nullopt, std::nullopt},
      {"%+1", std::nullopt, std::nullopt},
      {"%-1", std::nullopt, std::nullopt},
      {"% 1", std::nullopt, std::nullopt},
      {"%x1", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentDecode(c.text, PlusSign::kBlank), c.in_query) << c.text;
    EXPECT_EQ(PercentDecode(c.text, PlusSign::kItself), c.in_path) << c.text;
  }
}

TEST(PercentDecode, EveryByteComesBackFromItsEncoding) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(PercentDecode(PercentEncode(every_byte), PlusSign::kBlank), every_byte);
}

}  // namespace
}  // namespace korvex::text
