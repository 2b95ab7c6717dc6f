#pragma once
// Reads a row's columns in the order its SELECT names them, so that the
// decoder written beside a SELECT reads like its column list, each column
// into a named field. A row of another width than its decoder reads is a
// StoreError, so a SELECT and its decoder cannot drift apart unnoticed.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "site/store/driver.h"

namespace korvex::site::db {

class Columns {
 public:
  explicit Columns(const Row& row) : row_(row) {}
  std::int64_t Integer();
  // NULL (which the drivers give as an empty text) as nullopt.
  std::optional<std::int64_t> IntegerOrNull();
  int Int();  // a speed: an INTEGER column
  std::string Text();
  bool Flag();  // 1 for true, as the schema keeps `plausible`
  // The value as the database gave it, for a column read again as a parameter.
  Value Raw();
  // Throws StoreError when columns are left.
  void End() const;

 private:
  const Value& Next();
  const Row& row_;
  std::size_t next_ = 0;
};

// Each row as `decode` reads it from its Columns.
template <typename Decode>
auto Decoded(const Rows& rows, Decode decode) {
  std::vector<std::invoke_result_t<Decode, Columns&>> records;
  records.reserve(rows.size());
  for (const Row& row : rows) {
    Columns columns(row);
    records.push_back(decode(columns));
    columns.End();
  }
  return records;
}

// The first row as `decode` reads it; nullopt when there is none.
template <typename Decode>
auto First(const Rows& rows, Decode decode) {
  using Record = std::invoke_result_t<Decode, Columns&>;
  if (rows.empty()) return std::optional<Record>();
  Columns columns(rows.front());
  std::optional<Record> record(decode(columns));
  columns.End();
  return record;
}

}  // namespace korvex::site::db
