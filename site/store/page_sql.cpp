/*
 * Builds the SQL of the table's pages, the vendor list and the chart, and decodes their rows.
 * Pages read `best` in kTableOrder, whose last key is the submission's id, so rows of equal speed
 * and time keep their places between pages. The vendor list, the chart and the fastest names start
 * from `speed_count` or `processor` instead of going through the best rows.
 */
#include "site/store/page_sql.h"

#include "site/store/scopes.h"

namespace korvex::site::sql {

TableRow DecodeTableRow(db::Columns& c) {
  // Braced initialisers run left to right and each read takes the next column, so this order must
  // stay that of kRowColumns.
  return {.rank = 0,
          .speed = c.Int(),
          .cpu_name = c.Text(),
          .speed_published = c.Text(),
          .vendor = c.Text(),
          .signature = c.Text(),
          .submitted_at = c.Integer(),
          .result_id = c.Text(),
          .plausible = c.Flag(),
          .reason = c.Text()};
}

std::string PageOfAll() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE speed <= $1" + kTableOrder + " LIMIT $2 OFFSET $3";
}

std::string PageOfVendor() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE vendor = $1 AND speed <= $2" + kTableOrder +
         " LIMIT $3 OFFSET $4";
}

std::string PageOfProcessor() {
  return std::string("SELECT ") + kRowColumns + " FROM best WHERE cpu_name = $1" + kTableOrder + " LIMIT $2 OFFSET $3";
}

std::string VendorScopes() {
  // Each step seeks the smallest scope above the last one, so a vendor's many speeds are skipped
  // over. MIN over nothing gives a null row: past the last vendor it ends the recursion, and the
  // outer WHERE drops it.
  return "WITH RECURSIVE v (scope) AS (SELECT MIN(scope) FROM speed_count WHERE " + UnderPrefix(kVendorScopePrefix) +
         " UNION ALL SELECT (SELECT MIN(scope) FROM speed_count WHERE scope > v.scope AND scope < " +
         Literal(PastPrefix(kVendorScopePrefix)) +
         ") FROM v WHERE v.scope IS NOT NULL) SELECT scope FROM v WHERE scope IS NOT NULL";
}

std::string MaxSpeed() {
  return "SELECT COALESCE(MAX(speed), 0) FROM speed_count WHERE scope = " + Literal(kScopePlausible);
}

std::string Bars() {
  // Whole-number division rounds down to the bar's edge: with width 50, speed 5230 gives 104 * 50
  // = 5200.
  return "SELECT speed / CAST($1 AS INTEGER) * CAST($1 AS INTEGER) AS edge, CAST(SUM(machines) AS BIGINT) "
         "FROM speed_count WHERE scope = " +
         Literal(kScopePlausible) + " GROUP BY edge ORDER BY edge";
}

Bar DecodeBar(db::Columns& c) { return {.edge = c.Int(), .machines = c.Integer()}; }

NameAndSpeed DecodeNameAndSpeed(db::Columns& c) { return {.cpu_name = c.Text(), .speed = c.Int()}; }

BestOfProcessor DecodeBestOfProcessor(db::Columns& c) { return {.speed = c.IntegerOrNull(), .name_sent = c.Text()}; }

std::string FastestProcessors(const SqlDialect& dialect) {
  // A processor without a row in its scope gets a null `best`. The inner SELECT is wrapped so that
  // the outer WHERE can name that column and drop it.
  const std::string scope = "(" + Prefixed(kProcessorScopePrefix, "p.id") + ")" + dialect.byte_order;
  return "SELECT name_sent, best FROM (SELECT p.cpu_name, p.name_sent, (SELECT MAX(speed) FROM speed_count WHERE "
         "scope = " +
         scope + ") AS best FROM processor p) AS named WHERE best IS NOT NULL ORDER BY best DESC, cpu_name LIMIT $1";
}

}  // namespace korvex::site::sql
