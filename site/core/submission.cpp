/*
 * Checks a decoded query against a table of seven keys and turns it into a Submission, or into a
 * Rejection naming the first fault found. CheckSubmission settles the escaping and the unknown
 * keys for the whole query, then walks the table, and for each key demands exactly one value,
 * converts it to UTF-8 and passes it to ValueFault. ValueFault can also be called alone with a key
 * and a value. The small parsers accept a value only when they have consumed it to the end.
 */
#include "site/core/submission.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <optional>

#include "site/core/comparable_name.h"
#include "site/core/utf8.h"
#include "site/core/visible_text.h"
#include "text/hex.h"

namespace korvex::site {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Consumes 1..max_digits decimal digits at the front of `text`.
bool TakeNumber(std::string_view& text, std::size_t max_digits) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  // All leading digits are counted before the limit is applied, so "1234" with a limit of 3 fails
  // instead of leaving "4" behind. On failure the text is unchanged.
  if (n == 0 || n > max_digits) return false;
  text.remove_prefix(n);
  return true;
}

bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

bool IsMachine(std::string_view v) {
  return v.empty() || (v.size() == 12 && std::all_of(v.begin(), v.end(), text::IsHexDigit));
}

std::optional<int> Speed(std::string_view v) {
  // Refusing a leading zero rules out both "0" and "007", and the limit of six digits keeps
  // std::stoi within range.
  if (v.empty() || v.size() > 6 || v.front() == '0' || !std::all_of(v.begin(), v.end(), IsDigit)) return std::nullopt;
  const int speed = std::stoi(std::string(v));
  if (speed > 100000) return std::nullopt;
  return speed;
}

// "x86 Family %d Model %d Stepping %d".
bool IsSignature(std::string_view v) {
  // Each step eats its part from the front of this function's own copy, so their order is the
  // grammar, and the final test refuses anything trailing.
  return TakeWord(v, "x86 Family ") && TakeNumber(v, 3) && TakeWord(v, " Model ") && TakeNumber(v, 3) &&
         TakeWord(v, " Stepping ") && TakeNumber(v, 3) && v.empty();
}

// "%d Mhz" below 1000 MHz, otherwise "%1.1n Ghz": digits with the locale's
// group and decimal separators (full stop, comma, apostrophe, blank or
// no-break space).
bool IsPublishedSpeed(std::string_view v) {
  const bool mhz = v.ends_with(" Mhz");
  if (!mhz && !v.ends_with(" Ghz")) return false;
  // Both units are four bytes long with their blank, so "2.4 Ghz" leaves "2.4".
  v.remove_suffix(4);
  if (mhz) return TakeNumber(v, 3) && v.empty();
  // A digit must stand at both ends, which refuses a leading or trailing separator such as ".5" or
  // "2.".
  if (v.empty() || v.size() > 24 || !IsDigit(v.front()) || !IsDigit(v.back())) return false;
  while (!v.empty()) {
    // These separators are one byte each; the no-break space takes two in UTF-8 and is matched
    // whole by TakeWord below.
    if (IsDigit(v.front()) || v.front() == '.' || v.front() == ',' || v.front() == '\'' || v.front() == ' ') {
      v.remove_prefix(1);
    } else if (!TakeWord(v, "\xC2\xA0")) {
      return false;
    }
  }
  return true;
}

bool IsVersion(std::string_view v) { return TakeNumber(v, 2) && TakeWord(v, ".") && TakeNumber(v, 2) && v.empty(); }

// Unknown keys are named in the answer only when they are short and plain.
std::string PrintableKey(const std::string& key) {
  const bool plain = !key.empty() && key.size() <= 32 && std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
  });
  return plain ? key : "(an unreadable key)";
}

// A name in the table: something to see, within the bound as sent and as
// compared, not indented.
bool IsName(std::string_view v) {
  if (Utf8Length(v) > kMaxNameLength || StartsWithBlank(v)) return false;
  const std::string comparable = ComparableName(v);
  return !comparable.empty() && Utf8Length(comparable) <= kMaxNameLength;
}

bool IsNameKey(std::string_view key) { return key == "cpudesc" || key == "vendor"; }

// One row of the table that drives both ValueFault and CheckSubmission. A null field means the
// value is not copied as text; speed has one because it is stored as a number after the loop.
struct KeyRule {
  std::string_view key;
  std::string_view expected;  // how the answer page describes a good value
  std::function<bool(std::string_view)> accepts;
  std::string Submission::*field;
};

// The order of the rows decides which fault is reported when several keys are wrong, as the loop
// in CheckSubmission stops at the first.
const std::array<KeyRule, 7>& Rules() {
  static const std::array<KeyRule, 7> rules{{
      {"macaddress", "12 hexadecimal digits or nothing", IsMachine, &Submission::machine},
      {"speed", "a whole number of MHz from 1 to 100000", [](std::string_view v) { return Speed(v).has_value(); },
       nullptr},
      {"cpudesc", "a processor name of 1 to 64 characters, not all of them invisible", IsName, &Submission::cpu_name},
      {"vendor", "a vendor name of 1 to 64 characters, not all of them invisible", IsName, &Submission::vendor},
      {"speedpub", "a clock rate such as \"999 Mhz\" or \"2.4 Ghz\"", IsPublishedSpeed, &Submission::speed_published},
      {"family", "a signature such as \"x86 Family 6 Model 7 Stepping 3\"", IsSignature, &Submission::signature},
      {"ver", "a version such as \"2.7\"", IsVersion, &Submission::version},
  }};
  return rules;
}

}  // namespace

std::optional<std::string> ValueFault(std::string_view key, std::string_view value) {
  const auto& rules = Rules();
  const auto rule = std::find_if(rules.begin(), rules.end(), [&](const KeyRule& r) { return r.key == key; });
  if (rule == rules.end()) return "is not a key of a score submission";
  // The tests for hidden characters come before the key's own rule, so the answer names the real
  // cause and not just the expected form.
  if (HasControlCharacter(value)) return "holds a control character";
  if (HasDirectionControl(value)) return "holds a direction override or isolate, which would turn the text around";
  if (!rule->accepts(value)) return "must be " + std::string(rule->expected);
  // Only the two name keys take free text that could imitate another name; the other rules fix
  // their characters.
  if (IsNameKey(key)) return LookAlikeFault(value);
  return std::nullopt;
}

std::variant<Submission, Rejection> CheckSubmission(const QueryFields& query) {
  // Must stay first: everything below dereferences keys and values without testing them again.
  if (std::any_of(query.begin(), query.end(), [](const QueryField& f) { return !f.key || !f.value; }))
    return Rejection{"query", "a value is not correctly percent-encoded"};
  for (const auto& [key, value] : query) {
    const auto& rules = Rules();
    if (std::none_of(rules.begin(), rules.end(), [&](const KeyRule& r) { return r.key == *key; }))
      return Rejection{PrintableKey(*key), "is not a key of a score submission"};
  }
  // The value of a key given once.
  const auto value_of = [&query](std::string_view key) {
    // Dereferences the search result directly, so it may be called only once the key is known to
    // be present, as the count in the loop below ensures.
    return *std::find_if(query.begin(), query.end(), [key](const QueryField& f) { return *f.key == key; })->value;
  };

  Submission submission;
  for (const KeyRule& rule : Rules()) {
    const auto count = std::count_if(query.begin(), query.end(), [&](const QueryField& f) { return *f.key == rule.key; });
    if (count == 0) return Rejection{std::string(rule.key), "is missing"};
    if (count > 1) return Rejection{std::string(rule.key), "is given more than once"};
    // Converted before checking, so the rules see the same UTF-8 text that is stored.
    const std::string value = ToUtf8(value_of(rule.key));
    if (auto fault = ValueFault(rule.key, value)) return Rejection{std::string(rule.key), std::move(*fault)};
    if (rule.field != nullptr) submission.*rule.field = value;  // names as sent; the store groups them
  }
  // Gives an identifier sent in either letter case one form, so "00aabbccddee" and "00AABBCCDDEE"
  // are the same machine. An empty one stays empty.
  std::transform(submission.machine.begin(), submission.machine.end(), submission.machine.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  // Has a value here, because the loop has already passed "speed" through the same function.
  submission.speed = *Speed(value_of("speed"));
  return submission;
}

}  // namespace korvex::site
