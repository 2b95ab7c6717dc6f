#include "site/store/search_sql.h"

#include "site/store/schema.h"

namespace korvex::site::sql {
namespace {

std::string Band(const char* speed) { return std::string(speed) + " / " + std::to_string(kBandWidth); }

}  // namespace

std::string FillNameBands() {
  return "INSERT INTO name_band (cpu_name, vendor, band, machines) SELECT cpu_name, vendor, " + Band("speed") +
         ", COUNT(*) FROM best GROUP BY cpu_name, vendor, " + Band("speed");
}

std::string BandsOfScope() {
  return "SELECT " + Band("speed") + ", CAST(SUM(machines) AS BIGINT) FROM speed_count WHERE scope = $1 GROUP BY " +
         Band("speed");
}

std::string RowsWithin(bool by_vendor) {
  return std::string("SELECT ") + kRowColumns + ", cpu_name FROM best WHERE " + (by_vendor ? "vendor = $3 AND " : "") +
         "speed >= $1 AND speed <= $2" + kTableOrder;
}

std::string RowsOfKeys(const std::string& keys) {
  // The keys are chosen from the index alone; only the page's rows are read.
  return std::string("SELECT ") + kRowColumns + " FROM (" + keys +
         ") k JOIN best USING (cpu_name, speed, submitted_at, submission_id)" + kTableOrder;
}

}  // namespace korvex::site::sql
