/*
 * Builds the SQL text that both databases share for the name search and its `name_zone` counts,
 * and turns the rows read back into structs. ZoneTable creates the table and fills it through
 * FillNameZones; ChangeNameBand and DropEmptyNameZone then adjust single rows as best rows come
 * and go. The column lists here and the decoders must agree in order, since columns are read by
 * position.
 */
#include "site/store/search_sql.h"

#include <utility>

#include "site/store/columns.h"
#include "site/store/count_sql.h"
#include "site/store/page_sql.h"

namespace korvex::site::sql {
namespace {

std::string Band(const char* speed) { return std::string(speed) + " / " + std::to_string(kBandWidth); }

}  // namespace

// Braced initialisers run left to right, so the fields take the columns in the order the statement
// selects them.
NamesHolding DecodeNamesHolding(db::Columns& c) { return {.holding = c.Integer(), .all = c.Integer()}; }

ZoneCounts DecodeZoneCounts(db::Columns& c) {
  ZoneCounts zone{.zone = c.Integer(), .bands = {}};
  for (std::int64_t& rows : zone.bands) rows = c.Integer();
  return zone;
}

SpeedRows DecodeSpeedRows(db::Columns& c) { return {.speed = c.Integer(), .rows = c.Integer()}; }

FoundProcessor DecodeFoundProcessor(db::Columns& c) { return {.id = c.Text(), .name_sent = c.Text()}; }

// The row's own columns must be consumed first: RowsWithin selects the name after them.
RowWithin DecodeRowWithin(db::Columns& c) {
  TableRow row = DecodeTableRow(c);
  return {.row = std::move(row), .cpu_name = c.Text()};
}

std::string ZoneBands(const std::string& before, const std::string& after) {
  std::string columns;
  for (int band = 0; band < kBandsPerZone; ++band)
    columns += (band == 0 ? "" : ", ") + before + "b" + std::to_string(band) + after;
  return columns;
}

// A new zone row starts with the change in one band and 0 in the others; an existing row has it
// added, so a negative change lowers the count.
std::string ChangeNameBand(int band) {
  const std::string column = "b" + std::to_string(band);
  return "INSERT INTO name_zone (cpu_name, vendor, zone, " + column + ") VALUES ($1, $2, $3, $4) "
         "ON CONFLICT (cpu_name, vendor, zone) DO UPDATE SET " + column + " = name_zone." + column +
         " + excluded." + column;
}

// All sixteen bands are tested because they share the row: one band falling to zero must not
// discard its neighbours' counts.
std::string DropEmptyNameZone() {
  std::string empty;
  for (int band = 0; band < kBandsPerZone; ++band) empty += " AND b" + std::to_string(band) + " = 0";
  return "DELETE FROM name_zone WHERE cpu_name = $1 AND vendor = $2 AND zone = $3" + empty;
}

// Splits bands as ApplyNameBandChanges does: band 37 falls in zone 37 / 16 = 2, column b5 (37 %
// 16).
std::string FillNameZones() {
  const std::string zone = "speed / " + std::to_string(kBandWidth * kBandsPerZone);
  std::string counts;
  for (int band = 0; band < kBandsPerZone; ++band)
    counts += ", SUM(CASE WHEN " + Band("speed") + " % " + std::to_string(kBandsPerZone) + " = " +
              std::to_string(band) + " THEN 1 ELSE 0 END)";
  return "INSERT INTO name_zone (cpu_name, vendor, zone, " + ZoneBands("", "") + ") SELECT cpu_name, vendor, " +
         zone + counts + " FROM best GROUP BY cpu_name, vendor, " + zone;
}

// Gives two statements in one string; `options` follows the closing parenthesis directly, so it
// brings its own leading space.
std::string ZoneTable(const char* options) {
  return "CREATE TABLE name_zone (cpu_name TEXT NOT NULL, vendor TEXT NOT NULL, zone INTEGER NOT NULL, " +
         ZoneBands("", " BIGINT NOT NULL DEFAULT 0") + ", PRIMARY KEY (cpu_name, vendor, zone))" + options + ";" +
         FillNameZones();
}

std::string BandsOfScope() {
  return "SELECT " + Band("speed") + ", CAST(SUM(machines) AS BIGINT) FROM speed_count WHERE scope = $1 GROUP BY " +
         Band("speed");
}

std::string RowsWithin(bool by_vendor) {
  return std::string("SELECT ") + kRowColumns + ", cpu_name FROM best WHERE " + (by_vendor ? "vendor = $3 AND " : "") +
         "speed >= $1 AND speed <= $2" + kTableOrder;
}

// The order is stated again outside because a join does not keep that of its subquery.
std::string RowsOfKeys(const std::string& keys) {
  // The keys are chosen from the index alone; only the page's rows are read.
  return std::string("SELECT ") + kRowColumns + " FROM (" + keys +
         ") k JOIN best USING (cpu_name, speed, submitted_at, submission_id)" + kTableOrder;
}

}  // namespace korvex::site::sql
