#pragma once
// Where rows stand among counts of rows per key (per band or per speed),
// the keys highest first as the table orders them: the walk that finds a
// page in the bands, then in the speeds of the band it starts in.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace korvex::site {

// Rows per band or per speed, highest first.
using Counts = std::map<std::int64_t, std::int64_t, std::greater<>>;

// Where `rows` rows from row `offset` stand among counts: the highest key
// they take rows from, how many rows of that key come before them, and the
// lowest key they reach.
struct Span {
  std::int64_t first = 0;
  std::int64_t skip = 0;
  std::int64_t last = 0;
};

inline std::optional<Span> SpanOf(const Counts& counts, std::int64_t offset, std::int64_t rows) {
  std::optional<Span> span;
  std::int64_t before = 0;
  for (const auto& [key, count] : counts) {
    if (count <= 0) continue;
    if (before >= offset + rows) break;
    if (!span && before + count > offset) span = Span{key, offset - before, key};
    if (span) span->last = key;
    before += count;
  }
  return span;
}

}  // namespace korvex::site
