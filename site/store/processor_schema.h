#pragma once
// The tables and statements behind processor pages, result pages and
// plausibility marks (schema version 3). Parameters as in schema.h.
//
// Each submission gains a random public id and its plausibility (with the
// reason when implausible); each best row carries those of its submission,
// and `plausible_speed`, the group's best plausible speed (0 when none).
// `processor` holds one row per processor name: its id (from the name), the
// vendor, the first and latest submission time and how many best rows it
// has; `processor_signature` the signatures seen under it. `speed_count`
// gains two kinds of scope over `plausible_speed`: "plausible" (every
// machine) and "cpu:" + a processor id.

#include <string>
#include <vector>

#include "site/store/driver.h"

namespace korvex::site::sql {

using db::Dialect;

inline constexpr const char* kScopePlausible = "plausible";
inline constexpr const char* kProcessorScopePrefix = "cpu:";

// $1 how many: the processors with the fastest best plausible speeds, and
// those speeds, fastest first (then by name). One step into the counts per
// processor name, so ties among machines cost nothing.
std::string FastestProcessors(Dialect dialect);
// $1 how many: the names of the table's first rows, implausible ones
// included, fastest first.
inline constexpr const char* kNamesOfFastestRows =
    "SELECT cpu_name, speed FROM best ORDER BY speed DESC, submitted_at, submission_id LIMIT $1";
// $1 a processor's scope, $2 its id: its best plausible speed (or none) and
// its name as shown; no row when there is no such processor.
inline constexpr const char* kBestOfProcessor =
    "SELECT (SELECT MAX(speed) FROM speed_count WHERE scope = $1), name_sent FROM processor WHERE id = $2";

// Brings the schema from version 2 to 3 (the figures are filled afterwards
// by CompleteSubmissions and RebuildProcessorFigures).
std::string ProcessorTables();

// Gives every submission without one a random public id; marks submissions
// not judged yet (plausible = -1).
std::string FillResultIds(Dialect dialect);
// $1 after this id, $2 how many: submissions not judged yet, by id.
inline constexpr const char* kUnjudgedAfter =
    "SELECT id, speed, cpu_name, vendor, signature FROM submission WHERE id > $1 AND plausible = -1 ORDER BY id "
    "LIMIT $2";
// $1 id, $2 plausible (0 or 1), $3 reason.
inline constexpr const char* kJudge = "UPDATE submission SET plausible = $2, reason = $3 WHERE id = $1";
inline constexpr const char* kJudgeRestPlausible = "UPDATE submission SET plausible = 1 WHERE plausible = -1";

// Deleting one submission by its token's hash ($1): the submission.
inline constexpr const char* kSubmissionOfToken =
    "SELECT id, COALESCE(machine_hash, ''), cpu_name, public_id, signature FROM submission WHERE delete_hash = $1";
// $1 group: the best row's submission, speed, vendor and plausible speed, locked.
std::string LockedBest(Dialect dialect);
inline constexpr const char* kDeleteSubmission = "DELETE FROM submission WHERE id = $1";
// $1 machine hash, $2 name: the group's best remaining submission.
inline constexpr const char* kGroupBest =
    "SELECT id, speed, vendor, speed_published, signature, submitted_at, public_id, plausible, reason, name_sent, "
    "vendor_sent FROM submission WHERE machine_hash = $1 AND cpu_name = $2 ORDER BY speed DESC, id LIMIT 1";
inline constexpr const char* kGroupBestPlausible =
    "SELECT COALESCE(MAX(speed), 0) FROM submission WHERE machine_hash = $1 AND cpu_name = $2 AND plausible = 1";
// $1 group, $2 submission id, $3 speed, $4 vendor, $5 published speed,
// $6 signature, $7 time, $8 public id, $9 plausible, $10 reason, $11 name
// and $12 vendor as sent.
inline constexpr const char* kReplaceBest =
    "UPDATE best SET submission_id = $2, speed = $3, vendor = $4, speed_published = $5, signature = $6, "
    "submitted_at = $7, result_id = $8, plausible = $9, reason = $10, name_sent = $11, vendor_sent = $12 "
    "WHERE group_key = $1";
// $1 group: removes its best row.
inline constexpr const char* kDropBest = "DELETE FROM best WHERE group_key = $1";
// $1 name: its remaining submissions, first and latest time.
inline constexpr const char* kNameTimes =
    "SELECT COUNT(*), COALESCE(MIN(submitted_at), 0), COALESCE(MAX(submitted_at), 0) FROM submission "
    "WHERE cpu_name = $1";
// $1 id, $2 first, $3 latest, $4 change of best rows.
inline constexpr const char* kUpdateProcessor =
    "UPDATE processor SET first_at = $2, latest_at = $3, best_rows = best_rows + $4 WHERE id = $1";
// $1 name, $2 signature: whether a submission still has both.
inline constexpr const char* kSignatureRemains =
    "SELECT COUNT(*) FROM (SELECT 1 FROM submission WHERE cpu_name = $1 AND signature = $2 LIMIT 1) s";
// $1 id, $2 signature.
inline constexpr const char* kDropSignature =
    "DELETE FROM processor_signature WHERE processor_id = $1 AND signature = $2";
inline constexpr const char* kDropProcessor = "DELETE FROM processor WHERE id = $1";
inline constexpr const char* kDropSignatures = "DELETE FROM processor_signature WHERE processor_id = $1";
// $1 group.
// $1 group, $2 speed.
inline constexpr const char* kSetPlausibleSpeed = "UPDATE best SET plausible_speed = $2 WHERE group_key = $1";
// $1 id, $2 name, $3 folded name, $4 vendor, $5 time, $6 new best rows (0 or
// 1), $7 name and $8 vendor as sent. A processor is shown as its first
// stored submission spelt it.
inline constexpr const char* kRecordProcessor =
    "INSERT INTO processor (id, cpu_name, name_folded, vendor, first_at, latest_at, best_rows, name_sent, vendor_sent) "
    "VALUES ($1, $2, $3, $4, $5, $5, $6, $7, $8) ON CONFLICT (id) DO UPDATE SET vendor = excluded.vendor, "
    "latest_at = CASE WHEN excluded.latest_at > processor.latest_at THEN excluded.latest_at "
    "ELSE processor.latest_at END, best_rows = processor.best_rows + excluded.best_rows";
// $1 processor id, $2 signature.
inline constexpr const char* kRecordSignature =
    "INSERT INTO processor_signature (processor_id, signature) VALUES ($1, $2) "
    "ON CONFLICT (processor_id, signature) DO NOTHING";

// $1 id.
inline constexpr const char* kProcessor =
    "SELECT name_sent, vendor_sent, first_at, latest_at, best_rows FROM processor WHERE id = $1";
// $1 id: the signatures seen, at most 50.
inline constexpr const char* kSignaturesOf =
    "SELECT signature FROM processor_signature WHERE processor_id = $1 ORDER BY signature LIMIT 50";
// $1 scope: its counts, in no order (the store sorts them: PostgreSQL's
// sort cost a fifth of the read).
inline constexpr const char* kCountsOfScope = "SELECT speed, machines FROM speed_count WHERE scope = $1";
// $1 name (grouped form), $2 limit, $3 offset: that name's best rows in the
// table's order.
std::string PageOfProcessor();
// $1 public id.
inline constexpr const char* kResult =
    "SELECT public_id, speed, name_sent, vendor_sent, speed_published, signature, submitted_at, plausible, reason "
    "FROM submission WHERE public_id = $1";

// $1 after this id, $2 how many: submissions as published, oldest first.
inline constexpr const char* kResultsAfter =
    "SELECT id, COALESCE(machine_hash, ''), public_id, speed, name_sent, vendor_sent, speed_published, signature, "
    "submitted_at, plausible, reason FROM submission WHERE id > $1 ORDER BY id LIMIT $2";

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
inline constexpr const char* kBestRowsByName = "SELECT cpu_name, COUNT(*) FROM best GROUP BY cpu_name";
// $1 id, $2 name, $3 folded name, $4 vendor, $5 first, $6 latest, $7 best
// rows, $8 name and $9 vendor as sent.
inline constexpr const char* kInsertProcessor =
    "INSERT INTO processor (id, cpu_name, name_folded, vendor, first_at, latest_at, best_rows, name_sent, vendor_sent) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
// The signatures and the counts over plausible speeds, from the processor rows.
std::vector<std::string> ProcessorCounts();

}  // namespace korvex::site::sql
