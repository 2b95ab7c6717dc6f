#pragma once
// Reading a whole table in pieces, so that no read holds all of it at once.

#include <cstdint>
#include <string>

#include "site/store/columns.h"

namespace korvex::site {

inline constexpr std::int64_t kRowsPerChunk = 10000;

// Every row of `select` ($1 after this id, $2 how many, in the order of id),
// each as `decode` reads it (a record with an `id`), given to `each`: the
// rows after id 0, then after the last row's id, a chunk at a time.
template <typename Decode, typename Each>
void ReadInChunks(db::Transaction& t, const std::string& select, Decode decode, Each each) {
  for (std::int64_t after = 0;;) {
    const auto rows = t.Query(select, {after, kRowsPerChunk});
    for (const auto& row : db::Decoded(rows, decode)) {
      after = row.id;
      each(row);
    }
    if (static_cast<std::int64_t>(rows.size()) < kRowsPerChunk) break;
  }
}

}  // namespace korvex::site
