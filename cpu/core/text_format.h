#pragma once
// The library's printf-like formatter for the texts of the text table, and
// the locale whose separators numbers with a fraction are written with.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace divir {

struct NumberLocale {
  std::string decimal_separator = ".";
  std::string thousands_separator = ",";  // empty: no grouping
  friend bool operator==(const NumberLocale&, const NumberLocale&) = default;
};

// The separators of the user's locale (the environment's LC_NUMERIC, or
// LC_ALL / LANG). The POSIX locale, which has no grouping, reads as "." and ",".
NumberLocale UserNumberLocale();
// The locale the library formats with: the user's, unless a caller chose one.
NumberLocale CurrentNumberLocale();
void SetNumberLocale(const NumberLocale& locale);
void UseUserNumberLocale();

// An exact fraction, numerator / denominator, for "%n": rounded on its decimal
// value, so 1150 / 1000 is the half 1.15 and not its binary neighbour.
struct Fraction {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 1;
};

using FormatArg = std::variant<std::int64_t, Fraction, std::string>;

// Formats `format` with these directives (width and precision as written):
//   %d     signed decimal; %W.Pd pads with zeros to at least P digits
//   %x     hexadecimal, upper case; %W.Px pads with zeros to P digits
//   %W.Pn  a Fraction in fixed notation, P digits after the decimal separator,
//          the integer part grouped in threes, a half rounding away from zero
//   %s     a text
//   %%     a percent sign
// Arguments are taken in order; a missing or mistyped argument writes nothing.
std::string FormatText(std::string_view format, const std::vector<FormatArg>& args,
                       const NumberLocale& locale = CurrentNumberLocale());

}  // namespace divir
