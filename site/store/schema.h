#pragma once
// The tables and statements both stores share. Parameters are written $1, $2
// ...: PostgreSQL numbers them so, and SQLite binds each distinct name in order
// of first appearance, which is the same order.

#include <string>
#include <vector>

namespace korvex::site::sql {

enum class Dialect { kSqlite, kPostgresql };

// Step i brings the schema from version i to version i + 1.
std::vector<std::string> Migrations(Dialect dialect);

inline constexpr const char* kCreateVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kReadVersion = "SELECT version FROM schema_version";
inline constexpr const char* kFirstVersion = "INSERT INTO schema_version (version) VALUES (0)";
inline constexpr const char* kSetVersion = "UPDATE schema_version SET version = CAST($1 AS INTEGER)";

// $1 hash ('' when none), $2 speed, $3 name, $4 vendor, $5 published speed,
// $6 signature, $7 version, $8 time.
inline constexpr const char* kInsertSubmission =
    "INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
    "submitted_at) VALUES (NULLIF(CAST($1 AS TEXT), ''), $2, $3, $4, $5, $6, $7, $8) RETURNING id";

// $1 group, $2 submission id, $3 speed, $4 name, $5 folded name, $6 vendor,
// $7 published speed, $8 signature, $9 time. A tie keeps the earlier score,
// also when an import brings scores older than those already kept.
inline constexpr const char* kUpsertBest =
    "INSERT INTO best (group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, signature, "
    "submitted_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
    "ON CONFLICT (group_key) DO UPDATE SET submission_id = excluded.submission_id, speed = excluded.speed, "
    "vendor = excluded.vendor, speed_published = excluded.speed_published, signature = excluded.signature, "
    "submitted_at = excluded.submitted_at WHERE excluded.speed > best.speed OR "
    "(excluded.speed = best.speed AND excluded.submitted_at < best.submitted_at)";

inline constexpr const char* kBestOfGroup = "SELECT speed FROM best WHERE group_key = $1";
inline constexpr const char* kRankOfSpeed = "SELECT COUNT(*) + 1 FROM best WHERE speed > $1";
inline constexpr const char* kTableRows = "SELECT COUNT(*) FROM best";
inline constexpr const char* kSubmissionCount = "SELECT COUNT(*) FROM submission";
// Every submission in the order of NewScore's fields, oldest first.
inline constexpr const char* kAllSubmissions =
    "SELECT COALESCE(machine_hash, ''), speed, cpu_name, vendor, speed_published, signature, version, submitted_at "
    "FROM submission ORDER BY submitted_at, id";

// $1 vendor ('' for all), $2 folded search text ('' for all); the page also
// takes $3 limit and $4 offset.
std::string CountMatching(Dialect dialect);
std::string PageOfTable(Dialect dialect);

inline constexpr const char* kVendors = "SELECT DISTINCT vendor FROM best ORDER BY vendor";
inline constexpr const char* kMaxSpeed = "SELECT COALESCE(MAX(speed), 0) FROM best";
// $1 bar width.
inline constexpr const char* kBars =
    "SELECT speed / CAST($1 AS INTEGER) * CAST($1 AS INTEGER) AS edge, COUNT(*) FROM best GROUP BY edge ORDER BY edge";
// $1 how many.
inline constexpr const char* kFastestNames =
    "SELECT cpu_name, MAX(speed) AS top FROM best GROUP BY cpu_name ORDER BY top DESC, cpu_name LIMIT $1";

}  // namespace korvex::site::sql
