/*
 * Hands out a row's values one at a time. Every reader goes through Next, which moves one shared
 * position on, so the order of calls must be the order of the columns.
 */
#include "site/store/columns.h"

#include "site/core/store_error.h"

namespace korvex::site::db {

const Value& Columns::Next() {
  if (next_ == row_.size()) throw StoreError("a row has fewer columns than its decoder reads");
  return row_[next_++];
}

std::int64_t Columns::Integer() { return db::Integer(Next()); }

std::optional<std::int64_t> Columns::IntegerOrNull() {
  // The position moves on for NULL too, keeping later columns in step.
  const Value& value = Next();
  if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
  return std::nullopt;
}

int Columns::Int() { return static_cast<int>(Integer()); }

std::string Columns::Text() { return db::Text(Next()); }

bool Columns::Flag() { return Integer() == 1; }

Value Columns::Raw() { return Next(); }

void Columns::End() const {
  if (next_ != row_.size()) throw StoreError("a row has more columns than its decoder reads");
}

}  // namespace korvex::site::db
