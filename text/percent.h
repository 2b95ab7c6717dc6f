#pragma once
// Percent-encoding (RFC 3986, section 2.1): a byte written as "%" and two
// hexadecimal digits.

#include <optional>
#include <string>
#include <string_view>

namespace korvex::text {

// RFC 3986's unreserved characters (section 2.3): ASCII letters and digits,
// "-", ".", "_" and "~", which never need escaping anywhere in an address.
constexpr bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Every byte but the unreserved ones as %XX, in upper case as RFC 3986
// asks of producers (section 2.1). The strictest form, so one serves every
// part: a query's key or value (a blank is %20, "&", "=" and "+" escaped, so
// no value can add or cut a key), a path segment, a SQLite URI's file name.
std::string PercentEncode(std::string_view bytes);

// What a "+" stands for where the text is decoded: a blank in a query, as
// HTML forms write one (application/x-www-form-urlencoded); itself in a path.
enum class PlusSign { kBlank, kItself };

// Every %XX (digits of either case) decoded to its byte; nullopt when a "%"
// is not followed by two hexadecimal digits. The bytes may be any: UTF-8
// or not is the caller's question.
std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus);

}  // namespace korvex::text
