/*
 * Reads query values the same way whether a database delivered them as numbers or as text, and
 * turns a missing or malformed one into StoreError.
 */
#include "site/store/driver.h"

#include <charconv>

#include "site/core/store_error.h"

namespace korvex::site::db {

std::int64_t Integer(const Value& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
  const std::string& text = std::get<std::string>(value);
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Comparing `end` refuses trailing characters: "12x" parses as 12 but stops before the x. Empty
  // text fails too.
  if (error != std::errc() || end != text.data() + text.size()) throw StoreError("not a whole number: " + text);
  return n;
}

std::string Text(const Value& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
  return std::get<std::string>(value);
}

Value Single(const Rows& rows) {
  if (rows.empty() || rows.front().empty()) throw StoreError("a query gave no value");
  return rows.front().front();
}

}  // namespace korvex::site::db
