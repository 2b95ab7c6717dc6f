#include "site/store/speed_counts.h"

#include "site/store/processor_schema.h"
#include "site/store/schema.h"

namespace korvex::site {

namespace {

// The changes with those of the bands they fall in.
CountChanges WithBands(const CountChanges& changes) {
  CountChanges all = changes;
  for (const auto& [key, change] : changes)
    if (key.first == sql::kScopeAll || key.first == sql::kScopePlausible)
      all[{sql::kBandScopePrefix + key.first, key.second / sql::kBandWidth}] += change;
  return all;
}

}  // namespace

void ApplyCountChanges(db::Transaction& t, db::Dialect dialect, const CountChanges& changes) {
  for (const auto& [key, change] : WithBands(changes)) {
    if (change == 0) continue;
    t.Send(sql::kChangeCount, {key.first, key.second, change});
    if (change < 0) t.Send(sql::kDropEmptyCount, {key.first, key.second});
  }
  if (!sql::KeepsScopeTotals(dialect)) return;
  std::map<std::string, std::int64_t> totals;  // of the scopes themselves, not their bands
  for (const auto& [key, change] : changes) totals[key.first] += change;
  for (const auto& [scope, change] : totals)
    if (change != 0) t.Send(sql::kChangeScopeTotal, {scope, change});
}

}  // namespace korvex::site
