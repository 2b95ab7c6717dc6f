/*
 * Turns the plain values into text and smaller views. The boolean words come from BooleanWord;
 * sizes, speeds, hex and versions take a format from the text table and pass it to FormatText, so
 * that text sets their wording and precision. Sizes and speeds above the smallest unit are passed
 * as exact fractions, which leaves the rounding to the formatter.
 */
#include "cpu/core/values.h"

#include <bit>

#include "cpu/core/boolean_words.h"
#include "cpu/core/text_format.h"
#include "platform/texts.h"

namespace divir {
namespace {

using platform::LoadText;
using platform::TextId;

std::string Formatted(TextId format, FormatArg arg) { return FormatText(LoadText(format), {std::move(arg)}); }

}  // namespace

std::string TCpuBoolean::AsYesNo() const { return BooleanWord(BooleanWords::YesNo, value_); }
std::string TCpuBoolean::AsTrueFalse() const { return BooleanWord(BooleanWords::TrueFalse, value_); }
std::string TCpuBoolean::AsOnOff() const { return BooleanWord(BooleanWords::OnOff, value_); }

std::string TCpuNumber::AsString() const { return std::to_string(value_); }

Ref<ICpuWord> TCpuNumber::HighWord() const { return MakeWord(static_cast<std::uint16_t>(value_ >> 16)); }
Ref<ICpuWord> TCpuNumber::LowWord() const { return MakeWord(static_cast<std::uint16_t>(value_ & 0xFFFFU)); }

std::uint8_t TCpuNumber::BitCount() const {
  return static_cast<std::uint8_t>(std::popcount(value_));
}

Ref<ICpuBoolean> TCpuNumber::Bits(std::uint32_t index) const {
  // The modulo also keeps the shift below 32; shifting a 32-bit value by 32 or more is undefined.
  return MakeBoolean(((value_ >> (index % 32)) & 1U) != 0);
}

std::string TCpuNumber::AsSize() const {
  if (value_ < 1024U) return Formatted(TextId::FormatBytes, std::int64_t{value_});
  // 1536 becomes 1536 / 1024, that is 1.5, while 1023 is still written as bytes.
  if (value_ < 0x100000U) return Formatted(TextId::FormatKilobytes, Fraction{value_, 1024});
  if (value_ < 0x40000000U) return Formatted(TextId::FormatMegabytes, Fraction{value_, 1048576});
  return Formatted(TextId::FormatGigabytes, Fraction{value_, 1073741824});
}

std::string TCpuNumber::AsHex() const { return Formatted(TextId::FormatHex, std::int64_t{value_}); }

std::string TCpuNumber::AsSpeed() const {
  if (value_ < 1000U) return Formatted(TextId::FormatMegahertz, std::int64_t{value_});
  return Formatted(TextId::FormatGigahertz, Fraction{value_, 1000});
}

std::string TCpuNumber::AsChars() const {
  const Ref<ICpuWord> low = LowWord();
  const Ref<ICpuWord> high = HighWord();
  // 0x34333231 comes out as "1234".
  const std::uint8_t bytes[] = {low->LowByte(), low->HighByte(), high->LowByte(), high->HighByte()};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string TCpuNumber::AsVersion() const {
  // 1234 splits into 1, 2 and 34: the middle part is 234 / 100, and the last keeps two decimal
  // digits.
  return FormatText(LoadText(TextId::FormatVersion),
                    {std::int64_t{value_ / 1000}, std::int64_t{(value_ % 1000) / 100}, std::int64_t{value_ % 100}});
}

}  // namespace divir
