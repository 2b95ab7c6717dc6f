/*
 * Expands printf-like formats and supplies the number separators. FormatText walks the format
 * once, taking one argument per directive, and builds its output from Digits, PadWithZeros and,
 * for fractions, FixedNotation. The chosen locale is shared state behind a mutex:
 * CurrentNumberLocale fills it on first use, SetNumberLocale overrides it, and UseUserNumberLocale
 * clears it so that the next reader consults the environment again.
 */
#include "cpu/core/text_format.h"

#include <locale>
#include <mutex>
#include <optional>

namespace divir {
namespace {

std::mutex locale_mutex;
std::optional<NumberLocale> chosen_locale;

std::string Digits(std::uint64_t value, int base) {
  std::string digits;
  // The body runs before the test so that 0 yields "0" rather than an empty text.
  do {
    const auto digit = static_cast<int>(value % static_cast<std::uint64_t>(base));
    digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
    value /= static_cast<std::uint64_t>(base);
  } while (value != 0);
  return digits;
}

std::string PadWithZeros(std::string digits, int precision) {
  if (precision > 0 && digits.size() < static_cast<std::size_t>(precision)) {
    digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
  }
  return digits;
}

std::string Grouped(const std::string& digits, const std::string& separator) {
  if (separator.empty()) return digits;
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: "1234567" breaks before the
    // 2 and before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

std::string FixedNotation(const Fraction& value, int precision, const NumberLocale& locale) {
  if (value.denominator == 0) return {};
  if (precision < 0) precision = 2;
  // Nine digits keep the product below within 64 bits for a 32-bit numerator: 2 * 2^32 * 10^9 is
  // about 8.6e18, under the limit of 1.8e19.
  if (precision > 9) precision = 9;
  std::uint64_t scale = 1;
  for (int i = 0; i < precision; ++i) scale *= 10;
  // Round half away from zero on the exact quotient: floor(x + 1/2) in integers.
  const std::uint64_t scaled = (2 * value.numerator * scale + value.denominator) / (2 * value.denominator);
  // 1150 / 1000 at precision 1 gives scaled = (23000 + 1000) / 2000 = 12, written as 1.2.
  std::string text = Grouped(Digits(scaled / scale, 10), locale.thousands_separator);
  // The remainder has lost its leading zeros: for 1.05, 105 % 100 is 5 and must be padded to "05".
  if (precision > 0) text += locale.decimal_separator + PadWithZeros(Digits(scaled % scale, 10), precision);
  return text;
}

}  // namespace

NumberLocale UserNumberLocale() {
  try {
    const std::locale user("");
    if (user.name() == "C" || user.name() == "POSIX") return {};
    const auto& punct = std::use_facet<std::numpunct<char>>(user);
    NumberLocale locale;
    locale.decimal_separator = std::string(1, punct.decimal_point());
    // Only whether the locale groups at all matters here; Grouped then works in threes.
    locale.thousands_separator = punct.grouping().empty() ? std::string() : std::string(1, punct.thousands_sep());
    return locale;
  } catch (const std::exception&) {
    return {};  // an unknown locale in the environment: the POSIX defaults
  }
}

NumberLocale CurrentNumberLocale() {
  std::lock_guard lock(locale_mutex);
  if (!chosen_locale) chosen_locale = UserNumberLocale();
  return *chosen_locale;
}

void SetNumberLocale(const NumberLocale& locale) {
  std::lock_guard lock(locale_mutex);
  chosen_locale = locale;
}

void UseUserNumberLocale() {
  std::lock_guard lock(locale_mutex);
  chosen_locale.reset();
}

std::string FormatText(std::string_view format, const std::vector<FormatArg>& args, const NumberLocale& locale) {
  std::string out;
  std::size_t next_arg = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    ++i;
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // -1 means no precision was written: %n then takes two digits, %d and %x no padding.
    int precision = -1;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;  // the width never pads here
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
        precision = precision * 10 + (format[i] - '0');
      }
    }
    if (i == format.size()) break;
    const char directive = format[i];
    // The argument is used up before its type is checked, so a mismatch writes nothing but does
    // not shift the later ones.
    const FormatArg* arg = next_arg < args.size() ? &args[next_arg++] : nullptr;
    if (arg == nullptr) continue;
    if (const auto* integer = std::get_if<std::int64_t>(arg)) {
      if (directive == 'd') {
        if (*integer < 0) out += '-';
        // Negating in unsigned arithmetic also handles the lowest int64 value, whose magnitude
        // does not fit in int64.
        const std::uint64_t magnitude =
            *integer < 0 ? ~static_cast<std::uint64_t>(*integer) + 1 : static_cast<std::uint64_t>(*integer);
        out += PadWithZeros(Digits(magnitude, 10), precision);
      } else if (directive == 'x') {
        out += PadWithZeros(Digits(static_cast<std::uint64_t>(*integer), 16), precision);
      }
    } else if (const auto* fraction = std::get_if<Fraction>(arg)) {
      if (directive == 'n') out += FixedNotation(*fraction, precision, locale);
    } else if (const auto* text = std::get_if<std::string>(arg)) {
      if (directive == 's') out += *text;
    }
  }
  return out;
}

}  // namespace divir
