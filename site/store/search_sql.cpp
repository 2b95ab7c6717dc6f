#include "site/store/search_sql.h"

#include "site/store/schema.h"

namespace korvex::site::sql {

std::string FillNameBands() {
  const std::string band = "speed / " + std::to_string(kBandWidth);
  return "INSERT INTO name_band (cpu_name, vendor, band, machines) SELECT cpu_name, vendor, " + band +
         ", COUNT(*) FROM best GROUP BY cpu_name, vendor, " + band;
}

std::string RowsOfKeys(const std::string& keys) {
  // The keys are chosen from the index alone; only the page's rows are read.
  return std::string("SELECT ") + kRowColumns + " FROM (" + keys +
         ") k JOIN best USING (cpu_name, speed, submitted_at, submission_id)" + kTableOrder;
}

}  // namespace korvex::site::sql
