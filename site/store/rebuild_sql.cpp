#include "site/store/rebuild_sql.h"

#include "site/store/scopes.h"
#include "site/store/submission_sql.h"

namespace korvex::site::sql {

std::vector<std::string> Rebuild(const SqlDialect& dialect) {
  std::vector<std::string> steps{"DELETE FROM speed_count", "DELETE FROM best"};
  // A group's best is its fastest submission, the earliest of equals; it
  // shows that submission's public id and mark, and carries the group's best
  // plausible speed.
  steps.push_back(std::string("INSERT INTO best (") + kBestRowColumns + ") " + dialect.best_rows);
  return steps;
}

ProcessorName DecodeProcessorName(db::Columns& c) {
  return {.cpu_name = c.Text(),
          .first_at = c.Integer(),
          .latest_at = c.Integer(),
          .vendor = c.Text(),
          .name_sent = c.Text(),
          .vendor_sent = c.Text()};
}

BestRowsOfName DecodeBestRowsOfName(db::Columns& c) { return {.cpu_name = c.Text(), .rows = c.Integer()}; }

std::vector<std::string> ProcessorCounts() {
  // Grouped rather than DISTINCT: the pairs come sorted, in the order of the
  // signatures' key.
  return {"INSERT INTO processor_signature (processor_id, signature) SELECT p.id, s.signature "
          "FROM submission s JOIN processor p ON p.cpu_name = s.cpu_name GROUP BY p.id, s.signature",
          "INSERT INTO speed_count (scope, speed, machines) SELECT " + Prefixed(kProcessorScopePrefix, "p.id") +
              ", b.plausible_speed, COUNT(*) FROM best b JOIN processor p ON p.cpu_name = b.cpu_name "
              "WHERE b.plausible_speed > 0 GROUP BY p.id, b.plausible_speed",
          // Every machine with a plausible speed is in one processor's counts.
          "INSERT INTO speed_count (scope, speed, machines) SELECT " + Literal(kScopePlausible) +
              ", speed, SUM(machines) FROM speed_count WHERE " + UnderPrefix(kProcessorScopePrefix) +
              " GROUP BY speed"};
}

NamesOfSubmission DecodeNames(db::Columns& c) {
  return {.id = c.Integer(), .cpu_name = c.Text(), .vendor = c.Text()};
}

}  // namespace korvex::site::sql
