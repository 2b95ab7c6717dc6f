#pragma once
// The statements behind the table's pages, the vendor list, the chart and
// the fastest names. Parameters are written $1, $2 ...

#include <cstdint>
#include <optional>
#include <string>

#include "site/core/store.h"
#include "site/store/columns.h"
#include "site/store/dialect.h"

namespace korvex::site::sql {

// A row of the table shows its best submission's name and vendor as sent;
// DecodeTableRow reads these columns (its rank is the store's to find).
inline constexpr const char* kRowColumns =
    "speed, name_sent, speed_published, vendor_sent, signature, submitted_at, result_id, plausible, reason";
TableRow DecodeTableRow(db::Columns& c);
inline constexpr const char* kTableOrder = " ORDER BY speed DESC, submitted_at, submission_id";
// $1 start speed, $2 limit, $3 offset.
std::string PageOfAll();
// $1 vendor, $2 start speed, $3 limit, $4 offset.
std::string PageOfVendor();
// $1 name (grouped form), $2 limit, $3 offset: that name's best rows.
std::string PageOfProcessor();

// Every vendor's scope, one index step each.
std::string VendorScopes();
// $1 a vendor: its name as its first row in the table's order spells it.
inline constexpr const char* kVendorShown =
    "SELECT vendor_sent FROM best WHERE vendor = $1 ORDER BY speed DESC, submitted_at, submission_id LIMIT 1";

// The chart counts every machine by its best plausible speed, so a few
// impossible results neither stretch it nor crowd it into one bar.
std::string MaxSpeed();
// $1 bar width: each bar's lower edge and machines.
std::string Bars();
struct Bar {
  int edge;
  std::int64_t machines;
};
Bar DecodeBar(db::Columns& c);

// $1 how many: the names of the table's first rows, implausible ones
// included, fastest first.
inline constexpr const char* kNamesOfFastestRows =
    "SELECT cpu_name, speed FROM best ORDER BY speed DESC, submitted_at, submission_id LIMIT $1";
struct NameAndSpeed {
  std::string cpu_name;
  int speed;
};
NameAndSpeed DecodeNameAndSpeed(db::Columns& c);
// $1 a processor's scope, $2 its id: its best plausible speed (none when it
// has no plausible machine) and its name as shown; no row when there is no
// such processor.
inline constexpr const char* kBestOfProcessor =
    "SELECT (SELECT MAX(speed) FROM speed_count WHERE scope = $1), name_sent FROM processor WHERE id = $2";
struct BestOfProcessor {
  std::optional<std::int64_t> speed;
  std::string name_sent;
};
BestOfProcessor DecodeBestOfProcessor(db::Columns& c);
// $1 how many: the processors with the fastest best plausible speeds, and
// those speeds, fastest first (then by name), as NameAndSpeed with the names
// as shown. One step into the counts per processor name, so ties among
// machines cost nothing.
std::string FastestProcessors(const SqlDialect& dialect);

}  // namespace korvex::site::sql
