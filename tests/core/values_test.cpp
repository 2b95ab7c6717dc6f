/*
 * Checks the text and bit operations of the number and boolean value objects. Number cases run
 * through Apply, which calls the operation named in the row. The size and speed texts depend on
 * the separators chosen through SetNumberLocale; the first test sets none, so it needs a comma for
 * thousands and a full stop for decimals to be in force already.
 */
#include <gtest/gtest.h>

#include <string>

#include "cpu/diVir40.h"

namespace divir {
namespace {

struct NumberCase {
  const char* operation;
  std::uint32_t value;
  std::string expected;
};

std::string Apply(const NumberCase& c) {
  const Ref<ICpuNumber> n = MakeNumber(c.value);
  const std::string op = c.operation;
  if (op == "AsSize") return n->AsSize();
  if (op == "AsSpeed") return n->AsSpeed();
  if (op == "AsHex") return n->AsHex();
  if (op == "AsString") return n->AsString();
  if (op == "AsVersion") return n->AsVersion();
  if (op == "AsChars") return n->AsChars();
  // Matches no expected text, so a misspelt operation name fails its row.
  return "unknown operation";
}

TEST(CpuNumber, TextFormsInCommaFullStopLocale) {
  // The unit is chosen before rounding: 1048575 is below 1048576, so it stays in Kb and rounds to
  // 1,024.0. AsVersion splits off the last two digits, then one digit, then the rest, so 1234
  // gives 1.2.34. AsChars starts at the lowest byte: 0x47, 0x65, 0x6E, 0x75 read "Genu".
  const NumberCase cases[] = {
      {"AsSize", 0, "0 bytes"},
      {"AsSize", 1, "1 bytes"},
      {"AsSize", 1023, "1023 bytes"},
      {"AsSize", 1024, "1.0 Kb"},
      {"AsSize", 1536, "1.5 Kb"},
      {"AsSize", 1048575, "1,024.0 Kb"},
      {"AsSize", 1048576, "1.0 Mb"},
      {"AsSize", 1073741823, "1,024.0 Mb"},
      {"AsSize", 1073741824, "1.0 Gb"},
      {"AsSize", 4294967295, "4.0 Gb"},
      {"AsSpeed", 999, "999 Mhz"},
      {"AsSpeed", 1000, "1.0 Ghz"},
      {"AsSpeed", 1050, "1.1 Ghz"},
      {"AsSpeed", 1150, "1.2 Ghz"},  // 1.15 is a half and rounds away from zero
      {"AsSpeed", 1250, "1.3 Ghz"},
      {"AsSpeed", 1450, "1.5 Ghz"},
      {"AsSpeed", 2400, "2.4 Ghz"},
      {"AsSpeed", 2995, "3.0 Ghz"},
      {"AsSpeed", 4294967295, "4,294,967.3 Ghz"},
      {"AsHex", 0, "$00000000"},
      {"AsHex", 0xABCD, "$0000ABCD"},
      {"AsHex", 4294967295, "$FFFFFFFF"},
      {"AsString", 2147483648, "2147483648"},
      {"AsString", 4294967295, "4294967295"},
      {"AsVersion", 0, "0.0.00"},
      {"AsVersion", 5, "0.0.05"},
      {"AsVersion", 1234, "1.2.34"},
      {"AsVersion", 2700, "2.7.00"},
      {"AsVersion", 4294967295, "4294967.2.95"},
      {"AsChars", 0x756E6547, "Genu"},
      {"AsChars", 0, std::string(4, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply(c), c.expected) << c.operation << "(" << c.value << ")";
  }
}

TEST(CpuNumber, SeparatorsFollowTheChosenLocale) {
  // The decimal mark comes first, then the thousands separator; an empty separator turns grouping
  // off.
  SetNumberLocale({",", "."});
  EXPECT_EQ(MakeNumber(1048575)->AsSize(), "1.024,0 Kb");
  EXPECT_EQ(MakeNumber(2400)->AsSpeed(), "2,4 Ghz");
  SetNumberLocale({",", ""});
  EXPECT_EQ(MakeNumber(1048575)->AsSize(), "1024,0 Kb");
  SetNumberLocale({".", "\xC2\xA0"});  // a multi-byte separator
  // The literal is split because the digits 024 would otherwise be read as part of the \xA0
  // escape.
  EXPECT_EQ(MakeNumber(1073741823)->AsSize(), "1\xC2\xA0" "024.0 Mb");
}

TEST(CpuNumber, BitsAndWords) {
  // 0x8000ABCD has bits 31 and 0 set and bit 1 clear, as its last digit D is 1101.
  const Ref<ICpuNumber> n = MakeNumber(0x8000ABCD);
  EXPECT_TRUE(n->Bits(31)->Value());
  EXPECT_TRUE(n->Bits(0)->Value());
  EXPECT_FALSE(n->Bits(1)->Value());
  EXPECT_TRUE(MakeNumber(1)->Bits(32)->Value()) << "index 32 wraps to bit 0";
  EXPECT_TRUE(MakeNumber(2)->Bits(33)->Value());
  EXPECT_EQ(MakeNumber(0)->BitCount(), 0);
  EXPECT_EQ(MakeNumber(4294967295)->BitCount(), 32);
  EXPECT_EQ(n->HighWord()->Value(), 0x8000);
  const Ref<ICpuWord> low = n->LowWord();
  EXPECT_EQ(low->Value(), 0xABCD);
  EXPECT_EQ(low->HighByte(), 0xAB);
  EXPECT_EQ(low->LowByte(), 0xCD);
}

// The words are loaded at library start-up, so these checks need a started library.
TEST(CpuBoolean, WordsComeFromTheTextTable) {
  EXPECT_EQ(MakeBoolean(false)->AsYesNo(), "No");
  EXPECT_EQ(MakeBoolean(true)->AsYesNo(), "Yes");
  EXPECT_EQ(MakeBoolean(false)->AsTrueFalse(), "False");
  EXPECT_EQ(MakeBoolean(true)->AsTrueFalse(), "True");
  EXPECT_EQ(MakeBoolean(false)->AsOnOff(), "Off");
  EXPECT_EQ(MakeBoolean(true)->AsOnOff(), "On");
}

}  // namespace
}  // namespace divir
