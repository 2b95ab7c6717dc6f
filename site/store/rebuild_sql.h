#pragma once
// The statements that rebuild what the store derives from its submissions
// (after an import or a schema upgrade): the best rows, the processor rows
// and their counts, in a few set statements rather than row by row.
// Parameters are written $1, $2 ...

#include <cstdint>
#include <string>
#include <vector>

#include "site/store/columns.h"
#include "site/store/dialect.h"

namespace korvex::site::sql {

// Rebuilds the best rows (with their marks) from every submission, each of
// which has its public id and mark; the counts are emptied.
std::vector<std::string> Rebuild(const SqlDialect& dialect);

// The processor rows, rebuilt once the best rows are (which carry their
// marks and plausible speeds): emptied (kClearProcessors), filled
// (kProcessorNames, kBestRowsByName, kInsertProcessor), then ProcessorCounts.
inline constexpr const char* kClearProcessors = "DELETE FROM processor; DELETE FROM processor_signature";
// Each name's times, vendor, and the name and vendor of its first submission.
inline constexpr const char* kProcessorNames =
    "SELECT p.cpu_name, p.first_at, p.latest_at, p.vendor, f.name_sent, f.vendor_sent FROM (SELECT cpu_name, "
    "MIN(submitted_at) AS first_at, MAX(submitted_at) AS latest_at, MAX(vendor) AS vendor FROM submission "
    "GROUP BY cpu_name) p JOIN submission f ON f.id = (SELECT o.id FROM submission o WHERE o.cpu_name = p.cpu_name "
    "ORDER BY o.submitted_at, o.id LIMIT 1)";
struct ProcessorName {
  std::string cpu_name;
  std::int64_t first_at;
  std::int64_t latest_at;
  std::string vendor;
  std::string name_sent;
  std::string vendor_sent;
};
ProcessorName DecodeProcessorName(db::Columns& c);
inline constexpr const char* kBestRowsByName = "SELECT cpu_name, COUNT(*) FROM best GROUP BY cpu_name";
struct BestRowsOfName {
  std::string cpu_name;
  std::int64_t rows;
};
BestRowsOfName DecodeBestRowsOfName(db::Columns& c);
// $1 id, $2 name, $3 folded name, $4 vendor, $5 first, $6 latest, $7 best
// rows, $8 name and $9 vendor as sent.
inline constexpr const char* kInsertProcessor =
    "INSERT INTO processor (id, cpu_name, name_folded, vendor, first_at, latest_at, best_rows, name_sent, vendor_sent) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
// The signatures and the counts over plausible speeds, from the processor rows.
std::vector<std::string> ProcessorCounts();

// Upgrading to version 7, where the names as sent were kept in the grouped
// columns: $1 after this id, $2 how many: those names, by id; then $1 id,
// $2 name's and $3 vendor's comparable forms, the names as sent moved aside.
inline constexpr const char* kNamesAfter =
    "SELECT id, cpu_name, vendor FROM submission WHERE id > $1 ORDER BY id LIMIT $2";
struct NamesOfSubmission {
  std::int64_t id;
  std::string cpu_name;
  std::string vendor;
};
NamesOfSubmission DecodeNames(db::Columns& c);
inline constexpr const char* kCompareNames =
    "UPDATE submission SET name_sent = cpu_name, vendor_sent = vendor, cpu_name = $2, vendor = $3 WHERE id = $1";

inline constexpr const char* kAnalyze = "ANALYZE";  // the planner's figures for the new size

}  // namespace korvex::site::sql
