// Processor texts on their way to JSON and to a terminal.

#include "tools/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/report_facts.h"

namespace korvex::report {
namespace {

using namespace std::string_literals;

TEST(Latin1ToUtf8, EachByteBecomesTheCharacterWithItsNumber) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"GenuineIntel", "GenuineIntel"},
      {"A\0B"s, "A\0B"s},          // NUL stays a character
      {"\x7F", "\x7F"},            // the last one-byte character
      {"\x80", "\xC2\x80"},        // the first two-byte one
      {"(R)\xAE", "(R)\xC2\xAE"},  // registered sign
      {"\xBF\xC0", "\xC2\xBF\xC3\x80"},
      {"\xFF", "\xC3\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Latin1ToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(Latin1ToUtf8, EveryByteGivesTextThatJsonAccepts) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const Document document = Latin1ToUtf8(every_byte);
  // The writer refuses invalid UTF-8; the reader gives back 256 characters.
  const std::string written = document.dump();
  EXPECT_NE(written.find("\\u0000"), std::string::npos);
  EXPECT_EQ(Document::parse(written).get<std::string>(), Latin1ToUtf8(every_byte));
}

TEST(ShowControls, ControlCharactersAreWrittenAsEscapes) {
  const struct {
    std::string latin1;
    std::string shown;
  } cases[] = {
      {"VIA Samuel\0\0M"s, "VIA Samuel\\x00\\x00M"},
      {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},  // clear screen, window title
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"\x7F", "\\x7F"},
      {"\x9B"
       "31m",
       "\\x9B31m"},  // the one-byte CSI
      {"\x80\x9F", "\\x80\\x9F"},
      {"\xA0\xAE\xE9\xFF", "\xC2\xA0\xC2\xAE\xC3\xA9\xC3\xBF"},  // printable: unchanged
      {"Intel(R) Core(TM) i3-1220P", "Intel(R) Core(TM) i3-1220P"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowControls(Latin1ToUtf8(c.latin1)), c.shown) << c.shown;
}

TEST(ShowInMessage, ValidUtf8StaysAndControlsAndStrayBytesAreEscaped) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"dumps/k6.txt", "dumps/k6.txt"},
      {"d\xC3\xBCmp \xE2\x82\xAC \xF0\x9F\x92\xBE.txt", "d\xC3\xBCmp \xE2\x82\xAC \xF0\x9F\x92\xBE.txt"},  // ü € and a disk
      {"two\nlines", "two\\x0Alines"},
      {"\x1B[31mred", "\\x1B[31mred"},
      {"\xC2\x9B" "31m", "\\x9B31m"},                          // the C1 CSI, written as UTF-8
      {"latin1 \xE9t\xE9", "latin1 \\xE9t\\xE9"},               // not UTF-8
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "\\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"},  // overlong, surrogate, too high
      {"cut \xE2\x82", "cut \\xE2\\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowInMessage(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace korvex::report
