/*
 * Upserts each nonzero speed-count change, summing them by scope for the totals written last.
 */
#include "site/store/speed_counts.h"

#include "site/store/schema.h"

namespace korvex::site {

void ApplyCountChanges(db::Transaction& t, db::Dialect dialect, const CountChanges& changes) {
  std::map<std::string, std::int64_t> totals;
  for (const auto& [key, change] : changes) {
    if (change == 0) continue;
    t.Query(sql::kChangeCount, {key.first, key.second, change});
    if (change < 0) t.Query(sql::kDropEmptyCount, {key.first, key.second});
    // A best raised from 50 to 70 adds -1 and +1 to "all", so its total needs no write.
    totals[key.first] += change;
  }
  if (!sql::KeepsScopeTotals(dialect)) return;
  for (const auto& [scope, change] : totals)
    if (change != 0) t.Query(sql::kChangeScopeTotal, {scope, change});
}

}  // namespace korvex::site
