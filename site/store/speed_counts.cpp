#include "site/store/speed_counts.h"

#include <vector>

#include "site/store/count_sql.h"
#include "site/store/scopes.h"

namespace korvex::site {

namespace {

// The changes with those of the bands they fall in.
CountChanges WithBands(const CountChanges& changes) {
  CountChanges all = changes;
  for (const auto& [key, change] : changes)
    if (sql::HasBands(key.first))
      all[{sql::BandScope(key.first), sql::BandOf(key.second)}] += change;
  return all;
}

}  // namespace

void CountTableRow(CountChanges& changes, const std::string& vendor, std::int64_t speed, std::int64_t change) {
  changes[{sql::kScopeAll, speed}] += change;
  changes[{sql::VendorScope(vendor), speed}] += change;
}

void MovePlausibleSpeed(CountChanges& changes, const std::string& processor_id, std::int64_t from, std::int64_t to) {
  for (const std::string& scope : {sql::ProcessorScope(processor_id), std::string(sql::kScopePlausible)}) {
    if (from > 0) changes[{scope, from}] -= 1;
    if (to > 0) changes[{scope, to}] += 1;
  }
}

// Every change in one statement, and every count that may have reached zero
// in another: a statement each costs more than its rows.
void ApplyCountChanges(db::Transaction& t, const SqlDialect& dialect, const CountChanges& changes) {
  std::vector<db::Value> changed;
  std::vector<db::Value> lowered;
  for (const auto& [key, change] : WithBands(changes)) {
    if (change == 0) continue;
    for (db::Value v : {db::Value{key.first}, db::Value{key.second}, db::Value{change}}) changed.push_back(std::move(v));
    if (change < 0) for (db::Value v : {db::Value{key.first}, db::Value{key.second}}) lowered.push_back(std::move(v));
  }
  if (!changed.empty()) t.Send(sql::ChangeCounts(changed.size() / 3), changed);
  if (!lowered.empty()) t.Send(sql::DropEmptyCounts(lowered.size() / 2), lowered);
  if (!dialect.keeps_scope_totals()) return;
  std::map<std::string, std::int64_t> totals;  // of the scopes themselves, not their bands
  for (const auto& [key, change] : changes) totals[key.first] += change;
  std::vector<db::Value> moved;
  for (const auto& [scope, change] : totals)
    if (change != 0) for (db::Value v : {db::Value{scope}, db::Value{change}}) moved.push_back(std::move(v));
  if (!moved.empty()) t.Send(sql::ChangeScopeTotals(moved.size() / 2), moved);
}

}  // namespace korvex::site
