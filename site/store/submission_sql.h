#pragma once
// The statements that keep and delete a submission: its row, its group's
// best row and its processor's row. Parameters are written $1, $2 ...
// (PostgreSQL numbers them so, and SQLite binds each distinct name in order
// of first appearance, which is the same order).
//
// Besides every submission (`submission`) the store keeps the best of each
// group (`best`): a machine's submissions under one processor name. Each
// best row carries its submission's public id and mark, and
// `plausible_speed`, the group's best plausible speed (0 when none).
// `processor` holds one row per processor name: its id (from the name), the
// vendor, the first and latest submission time and how many best rows it
// has; `processor_signature` the signatures seen under it.

#include <cstdint>
#include <string>
#include <vector>

#include "site/core/submission_record.h"
#include "site/store/columns.h"
#include "site/store/dialect.h"

namespace korvex::site::sql {

// The rule that makes a table row: a machine's submissions under one
// processor name; a submission without a machine identifier stands alone.
// The group key, as an expression over three SQL expressions.
std::string GroupKey(const std::string& machine_hash, const std::string& cpu_name, const std::string& id);
// The same over the columns of `table` (empty for unqualified columns).
std::string GroupOfSubmission(const std::string& table);

// The columns of a best row as the first schema made them, and as they are
// now.
inline constexpr const char* kFirstBestColumns =
    "group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, signature, submitted_at";
inline constexpr const char* kBestRowColumns =
    "group_key, submission_id, speed, cpu_name, name_folded, vendor, speed_published, signature, submitted_at, "
    "result_id, plausible, reason, plausible_speed, name_sent, vendor_sent";

// A record's submission; returns its id. `cpu_name` and `vendor` hold the
// forms names are grouped, counted and searched by; `name_sent` and
// `vendor_sent` what is shown.
inline constexpr const char* kInsertSubmission =
    "INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
    "submitted_at, public_id, plausible, reason, name_sent, vendor_sent, delete_hash) "
    "VALUES (NULLIF(CAST($1 AS TEXT), ''), $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
    "NULLIF(CAST($14 AS TEXT), '')) RETURNING id";
std::vector<db::Value> InsertSubmissionParams(const SubmissionRecord& record);
// `rows` submissions at once, each with kImportedColumns parameters
// (ImportedParams): kInsertSubmission's without the delete token.
inline constexpr std::size_t kImportedColumns = 13;
std::string InsertSubmissions(std::size_t rows);
void AppendImportedParams(const SubmissionRecord& record, std::vector<db::Value>& params);

// $1 folded name: the best row of the submission this connection inserted
// last, made from that submission unless its group has one. Returns its
// group key only when it made one.
std::string InsertBestOfLastSubmission(const SqlDialect& dialect);

// A group's best row as a writer reads it, locked until the transaction
// ends.
struct BestOfGroup {
  std::string group;
  std::int64_t submission_id;
  std::int64_t speed;
  std::string vendor;
  std::int64_t plausible_speed;
};
BestOfGroup DecodeBestOfGroup(db::Columns& c);
// $1 group key.
std::string LockBestOfGroup(const SqlDialect& dialect);
// $1 machine hash ('' when none), $2 name: the group a submission of these
// joins (none for a submission without a machine, which stands alone).
std::string LockBestOfMachine(const SqlDialect& dialect);

// What a best row shows of its submission.
struct BestShown {
  std::int64_t submission_id;
  int speed;
  std::string vendor;  // grouped form
  std::string speed_published;
  std::string signature;
  std::int64_t submitted_at;
  std::string result_id;
  bool plausible;
  std::string reason;
  std::string name_sent;
  std::string vendor_sent;
};
BestShown BestShownOf(std::int64_t submission_id, const SubmissionRecord& record);
// $1 group, then a BestShown: the group's best row shows that submission.
inline constexpr const char* kShowInBest =
    "UPDATE best SET submission_id = $2, speed = $3, vendor = $4, speed_published = $5, signature = $6, "
    "submitted_at = $7, result_id = $8, plausible = $9, reason = $10, name_sent = $11, vendor_sent = $12 "
    "WHERE group_key = $1";
std::vector<db::Value> ShowInBestParams(const std::string& group, const BestShown& shown);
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

// Deleting one submission by its token's hash ($1): the submission.
struct Deletable {
  std::int64_t id;
  std::string machine_hash;  // empty when none
  std::string cpu_name;
  std::string result_id;
  std::string signature;
  std::string group;
};
std::string SubmissionOfToken();
Deletable DecodeDeletable(db::Columns& c);
inline constexpr const char* kDeleteSubmission = "DELETE FROM submission WHERE id = $1";
// $1 machine hash, $2 name: the group's best remaining submission, as its
// best row shows it.
inline constexpr const char* kGroupBest =
    "SELECT id, speed, vendor, speed_published, signature, submitted_at, public_id, plausible, reason, name_sent, "
    "vendor_sent FROM submission WHERE machine_hash = $1 AND cpu_name = $2 ORDER BY speed DESC, id LIMIT 1";
BestShown DecodeBestShown(db::Columns& c);
inline constexpr const char* kGroupBestPlausible =
    "SELECT COALESCE(MAX(speed), 0) FROM submission WHERE machine_hash = $1 AND cpu_name = $2 AND plausible = 1";
// $1 group: removes its best row.
inline constexpr const char* kDropBest = "DELETE FROM best WHERE group_key = $1";
// $1 name: its remaining submissions, first and latest time.
inline constexpr const char* kNameTimes =
    "SELECT COUNT(*), COALESCE(MIN(submitted_at), 0), COALESCE(MAX(submitted_at), 0) FROM submission "
    "WHERE cpu_name = $1";
struct NameTimes {
  std::int64_t submissions;
  std::int64_t first_at;
  std::int64_t latest_at;
};
NameTimes DecodeNameTimes(db::Columns& c);
// $1 id, $2 first, $3 latest, $4 change of best rows.
inline constexpr const char* kUpdateProcessor =
    "UPDATE processor SET first_at = $2, latest_at = $3, best_rows = best_rows + $4 WHERE id = $1";
// $1 name, $2 signature: whether a submission still has both.
inline constexpr const char* kSignatureRemains =
    "SELECT COUNT(*) FROM (SELECT 1 FROM submission WHERE cpu_name = $1 AND signature = $2 LIMIT 1) s";
// $1 id, $2 signature.
inline constexpr const char* kDropSignature =
    "DELETE FROM processor_signature WHERE processor_id = $1 AND signature = $2";
// $1 id.
inline constexpr const char* kDropProcessor = "DELETE FROM processor WHERE id = $1";
inline constexpr const char* kDropSignatures = "DELETE FROM processor_signature WHERE processor_id = $1";

}  // namespace korvex::site::sql
