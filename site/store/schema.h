#pragma once
// The tables and statements of the store. Parameters are written $1, $2 ...:
// PostgreSQL numbers them so, and SQLite binds each distinct name in order
// of first appearance, which is the same order.
//
// Besides every submission (`submission`) and the best of each machine and
// processor name (`best`), the store keeps how many best rows stand at each
// speed, per scope (`speed_count`): the scope "all", and "vendor:" + a
// vendor's name. Ranks, totals, the page a row falls on, the vendor list and
// the chart are read from these counts, whose size is bounded by the number
// of distinct speeds, not by the number of machines.

#include <string>
#include <vector>

#include "site/store/driver.h"

namespace korvex::site::sql {

using db::Dialect;

// Step i brings the schema from version i to version i + 1.
std::vector<std::string> Migrations(Dialect dialect);

inline constexpr const char* kCreateVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kReadVersion = "SELECT version FROM schema_version";
inline constexpr const char* kFirstVersion = "INSERT INTO schema_version (version) VALUES (0)";
inline constexpr const char* kSetVersion = "UPDATE schema_version SET version = CAST($1 AS INTEGER)";
// Processes starting together upgrade the schema once (PostgreSQL; SQLite's
// write lock already does it).
std::string MigrationLock(Dialect dialect);

inline constexpr const char* kScopeAll = "all";
inline constexpr const char* kVendorScopePrefix = "vendor:";

// $1 hash ('' when none), $2 speed, $3 name, $4 vendor, $5 published speed,
// $6 signature, $7 version, $8 time, $9 public id, $10 plausible (0 or 1),
// $11 reason, $12 name as sent, $13 vendor as sent, $14 delete token's hash.
// `cpu_name` and `vendor` hold the forms names are grouped, counted and
// searched by (ComparableName); `name_sent` and `vendor_sent` what is shown.
inline constexpr const char* kInsertSubmission =
    "INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
    "submitted_at, public_id, plausible, reason, name_sent, vendor_sent, delete_hash) "
    "VALUES (NULLIF(CAST($1 AS TEXT), ''), $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14) RETURNING id";
// `rows` submissions at once, each as kInsertSubmission's first 13
// parameters (no delete token).
inline constexpr std::size_t kImportedColumns = 13;
std::string InsertSubmissions(std::size_t rows);
// $1 `submission` or `best`: the name and the creating statement of each of
// its indexes that a bulk load may drop and build again afterwards, which is
// far cheaper than keeping them up to date row by row.
std::string SecondaryIndexes(Dialect dialect);

// $1 folded name: the best row of the submission this connection inserted
// last, made from that submission unless its group has one. Returns a row
// only when it made one.
std::string InsertBestOfLastSubmission(Dialect dialect);
// $1 group: its speed, vendor and best plausible speed, locked until the
// transaction ends.
std::string LockBestOfGroup(Dialect dialect);
// $1 group, $2 submission id, $3 speed, $4 vendor, $5 published speed,
// $6 signature, $7 time, $8 public id, $9 plausible, $10 reason, $11 name
// and $12 vendor as sent: the group's new best (the store decides when).
inline constexpr const char* kRaiseBest =
    "UPDATE best SET submission_id = $2, speed = $3, vendor = $4, speed_published = $5, signature = $6, "
    "submitted_at = $7, result_id = $8, plausible = $9, reason = $10, name_sent = $11, vendor_sent = $12 "
    "WHERE group_key = $1";

// `rows` changes of counts in one statement, each three parameters: scope,
// speed, change. No two may name the same count.
std::string ChangeCounts(std::size_t rows);
// The counts among `rows` (each two parameters: scope, speed) that reached
// zero, dropped.
std::string DropEmptyCounts(std::size_t rows);

// $1 scope, $2 speed: machines of the scope faster than the speed.
inline constexpr const char* kFaster =
    "SELECT CAST(COALESCE(SUM(machines), 0) AS BIGINT) FROM speed_count WHERE scope = $1 AND speed > $2";
// $1 scope: its machines.
std::string ScopeTotal(Dialect dialect);
// SQLite keeps each scope's total (`scope_total`), changed with its counts:
// it has one writer, so the row costs nothing but a write. PostgreSQL writers
// run in parallel, and a total row that every new machine's transaction held
// until its commit would make them wait in line, so there the counts are
// summed.
bool KeepsScopeTotals(Dialect dialect);
// The table's and the plausible scope's counts are also kept per band of
// kBandWidth MHz, under the scope's name after kBandScopePrefix (the speed
// column holds the band: speed / kBandWidth), so that a submission's places
// read a row for each band and the speeds of one band, rather than a row for
// each speed. A band row is changed by more submissions than a speed's row,
// but only by those that move a machine into it or out of it.
inline constexpr std::int64_t kBandWidth = 64;
inline constexpr const char* kBandScopePrefix = "band:";
// A submission's places in one statement, from the bands and the speeds of
// the bands that its speed and its machine's best stand in. $1 the speed, $2
// the best, $3 and $4 their bands, $5 and $6 the first speeds of those bands.
// Five rows, each a part number and four sums:
//   0: the table's machines, those in bands above $3, above $4, below $3;
//   1: those of $1's band faster than $1, slower than $1;
//   2: those of $2's band faster than $2, slower than $2;
//   3 and 4: as 0 and 1 among the machines' best plausible speeds.
std::string Places();
// `rows` changes of scope totals in one statement, each two parameters:
// scope, change. No two may name the same scope.
std::string ChangeScopeTotals(std::size_t rows);
// $1 scope, $2 low speed, $3 high speed: the counts in between, fastest first.
inline constexpr const char* kCountsBetween =
    "SELECT speed, machines FROM speed_count WHERE scope = $1 AND speed >= $2 AND speed <= $3 ORDER BY speed DESC";
// $1 scope, $2 speed, $3 how many: the counts below the speed, fastest first.
inline constexpr const char* kCountsBelow =
    "SELECT speed, machines FROM speed_count WHERE scope = $1 AND speed < $2 ORDER BY speed DESC LIMIT $3";

// A row shows its best submission's name and vendor as sent.
inline constexpr const char* kRowColumns =
    "speed, name_sent, speed_published, vendor_sent, signature, submitted_at, result_id, plausible, reason";
inline constexpr const char* kTableOrder = " ORDER BY speed DESC, submitted_at, submission_id";
// $1 start speed, $2 limit, $3 offset.
std::string PageOfAll();
// $1 vendor, $2 start speed, $3 limit, $4 offset.
std::string PageOfVendor();

// Every vendor with machines, one index step each.
inline constexpr const char* kVendorScopes =
    "WITH RECURSIVE v (scope) AS (SELECT MIN(scope) FROM speed_count WHERE scope > 'vendor:' AND scope < 'vendor;' "
    "UNION ALL SELECT (SELECT MIN(scope) FROM speed_count WHERE scope > v.scope AND scope < 'vendor;') FROM v "
    "WHERE v.scope IS NOT NULL) SELECT scope FROM v WHERE scope IS NOT NULL";
// $1 a vendor: its name as its first row in the table's order spells it.
inline constexpr const char* kVendorShown =
    "SELECT vendor_sent FROM best WHERE vendor = $1 ORDER BY speed DESC, submitted_at, submission_id LIMIT 1";
// The chart counts every machine by its best plausible speed, so a few
// impossible results neither stretch it nor crowd it into one bar.
inline constexpr const char* kMaxSpeed = "SELECT COALESCE(MAX(speed), 0) FROM speed_count WHERE scope = 'plausible'";
// $1 bar width.
inline constexpr const char* kBars =
    "SELECT speed / CAST($1 AS INTEGER) * CAST($1 AS INTEGER) AS edge, CAST(SUM(machines) AS BIGINT) "
    "FROM speed_count WHERE scope = 'plausible' GROUP BY edge ORDER BY edge";

inline constexpr const char* kSubmissionCount = "SELECT COUNT(*) FROM submission";
// $1 after this id, $2 how many: submissions oldest first, names as sent.
inline constexpr const char* kSubmissionsAfter =
    "SELECT id, COALESCE(machine_hash, ''), speed, name_sent, vendor_sent, speed_published, signature, version, "
    "submitted_at FROM submission WHERE id > $1 ORDER BY id LIMIT $2";

// Upgrading to version 7, where the names as sent were kept in the grouped
// columns: $1 after this id, $2 how many: those names, by id; then $1 id,
// $2 name's and $3 vendor's comparable forms, the names as sent moved aside.
inline constexpr const char* kNamesAfter =
    "SELECT id, cpu_name, vendor FROM submission WHERE id > $1 ORDER BY id LIMIT $2";
inline constexpr const char* kCompareNames =
    "UPDATE submission SET name_sent = cpu_name, vendor_sent = vendor, cpu_name = $2, vendor = $3 WHERE id = $1";

// The SQL expression of a submission's group key (the rule of GroupKey).
std::string GroupOfSubmission(Dialect dialect);

// Rebuilds the best rows (with their marks) from every submission, each of
// which has its public id and mark; the counts are emptied.
std::vector<std::string> Rebuild(Dialect dialect);
// The table's counts, from the rebuilt best rows.
std::vector<std::string> RebuildCounts();
// Each scope's total (where they are kept), then the bands, from the
// rebuilt counts.
std::vector<std::string> RebuildScopeTotals(Dialect dialect);
inline constexpr const char* kAnalyze = "ANALYZE";  // the planner's figures for the new size

}  // namespace korvex::site::sql
