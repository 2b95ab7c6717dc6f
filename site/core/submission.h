#pragma once
// The rules a score submission must meet: exactly the keys the Korvex program
// sends, each once, each value of the form the program gives it.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "site/core/query_fields.h"

namespace korvex::site {

struct Submission {
  std::string machine;  // 12 upper-case hexadecimal digits, or empty when the program had none
  int speed = 0;        // MHz, 1..100000
  std::string cpu_name;
  std::string vendor;
  std::string speed_published;  // the library's nominal rate text, "2.4 Ghz" or "999 Mhz"
  std::string signature;        // "x86 Family 6 Model 7 Stepping 3"
  std::string version;          // the program's version, "2.7"
};

// Which key is wrong and why, in words fit for the answer page.
struct Rejection {
  std::string key;
  std::string reason;
};

inline constexpr std::size_t kMaxNameLength = 64;  // characters, after decoding

std::variant<Submission, Rejection> CheckSubmission(const QueryFields& query);

// Why `value` (decoded UTF-8) is not a good value for the submission key
// `key` ("speed", "cpudesc", ...), in the answer page's words; nullopt when it is.
std::optional<std::string> ValueFault(std::string_view key, std::string_view value);

}  // namespace korvex::site
