/*
 * Builds the SQL text for storing, ranking and deleting submissions, with the parameter lists and
 * row decoders that go with it. Values and columns are matched by position alone, so a statement,
 * its parameter list and its decoder have to change together. The group key expression is shared
 * by the insert, lock and delete lookups, which keeps them agreeing on which best row a submission
 * belongs to.
 */
#include "site/store/submission_sql.h"

namespace korvex::site::sql {
namespace {

constexpr const char* kBestOfGroupColumns = "SELECT group_key, submission_id, speed, vendor, plausible_speed FROM best";

std::int64_t Flag(bool yes) { return yes ? 1 : 0; }

}  // namespace

// The arguments are spliced in as SQL expressions, not values. Hash ab with name X gives ab, a
// newline, then X; a NULL hash with id 7 gives #7, a group of its own.
std::string GroupKey(const std::string& machine_hash, const std::string& cpu_name, const std::string& id) {
  return "CASE WHEN " + machine_hash + " IS NULL THEN '#' || " + id + " ELSE " + machine_hash + " || '\n' || " +
         cpu_name + " END";
}

std::string GroupOfSubmission(const std::string& table) {
  const std::string of = table.empty() ? "" : table + ".";
  return GroupKey(of + "machine_hash", of + "cpu_name", of + "id");
}

// The delete hash goes last, as $14, after the thirteen values shared with the bulk insert.
std::vector<db::Value> InsertSubmissionParams(const SubmissionRecord& r) {
  std::vector<db::Value> params;
  AppendImportedParams(r, params);
  params.emplace_back(r.delete_hash);
  return params;
}

// Needs at least one row, since VALUES must be followed by a tuple.
std::string InsertSubmissions(std::size_t rows) {
  std::string sql =
      "INSERT INTO submission (machine_hash, speed, cpu_name, vendor, speed_published, signature, version, "
      "submitted_at, public_id, plausible, reason, name_sent, vendor_sent) VALUES ";
  for (std::size_t r = 0; r < rows; ++r) {
    // Numbering runs on across rows: row 0 takes $1 to $13, row 1 starts at 1 * 13 + 1 = $14.
    const auto p = [r](int i) { return "$" + std::to_string(r * kImportedColumns + static_cast<std::size_t>(i)); };
    // A missing machine hash arrives as an empty string and is stored as NULL, which GroupKey
    // tests for.
    sql += (r == 0 ? "(" : ", (") + ("NULLIF(CAST(" + p(1) + " AS TEXT), '')");
    for (int i = 2; i <= static_cast<int>(kImportedColumns); ++i) sql += ", " + p(i);
    sql += ")";
  }
  return sql;
}

// The order follows the column list of both submission inserts.
void AppendImportedParams(const SubmissionRecord& r, std::vector<db::Value>& params) {
  const NewScore& s = r.sent;
  for (db::Value v : {db::Value{s.machine_hash.value_or("")}, db::Value{s.speed}, db::Value{r.cpu_name},
                      db::Value{r.vendor}, db::Value{s.speed_published}, db::Value{s.signature}, db::Value{s.version},
                      db::Value{s.submitted_at}, db::Value{r.result_id}, db::Value{Flag(r.plausibility.plausible)},
                      db::Value{r.plausibility.reason}, db::Value{s.cpu_name}, db::Value{s.vendor}})
    params.push_back(std::move(v));
}

// The new row starts with plausible_speed 0, whatever its plausible flag says. On a conflict
// nothing is inserted, so RETURNING yields no row.
std::string InsertBestOfLastSubmission(const SqlDialect& dialect) {
  return std::string("INSERT INTO best (") + kBestRowColumns + ") SELECT " + GroupOfSubmission("") +
         ", id, speed, cpu_name, $1, vendor, speed_published, signature, submitted_at, public_id, plausible, reason, "
         "0, name_sent, vendor_sent FROM submission WHERE id = " +
         dialect.last_submission_id + " ON CONFLICT (group_key) DO NOTHING RETURNING group_key";
}

// Braced initialisers run left to right, so the reads follow the order of kBestOfGroupColumns.
BestOfGroup DecodeBestOfGroup(db::Columns& c) {
  return {.group = c.Text(),
          .submission_id = c.Integer(),
          .speed = c.Integer(),
          .vendor = c.Text(),
          .plausible_speed = c.Integer()};
}

std::string LockBestOfGroup(const SqlDialect& dialect) {
  return std::string(kBestOfGroupColumns) + " WHERE group_key = $1" + dialect.row_lock;
}

std::string LockBestOfMachine(const SqlDialect& dialect) {
  // The id is passed as NULL, so without a machine hash the whole key is NULL and the comparison
  // matches no row.
  return std::string(kBestOfGroupColumns) + " WHERE group_key = " +
         GroupKey("NULLIF(CAST($1 AS TEXT), '')", "CAST($2 AS TEXT)", "NULL") + dialect.row_lock;
}

BestShown BestShownOf(std::int64_t submission_id, const SubmissionRecord& r) {
  return {.submission_id = submission_id,
          .speed = r.sent.speed,
          .vendor = r.vendor,
          .speed_published = r.sent.speed_published,
          .signature = r.sent.signature,
          .submitted_at = r.sent.submitted_at,
          .result_id = r.result_id,
          .plausible = r.plausibility.plausible,
          .reason = r.plausibility.reason,
          .name_sent = r.sent.cpu_name,
          .vendor_sent = r.sent.vendor};
}

// Ordered as $1 to $12 of kShowInBest.
std::vector<db::Value> ShowInBestParams(const std::string& group, const BestShown& b) {
  return {group,       b.submission_id, b.speed,           b.vendor,    b.speed_published, b.signature,
          b.submitted_at, b.result_id,  Flag(b.plausible), b.reason,    b.name_sent,       b.vendor_sent};
}

std::string SubmissionOfToken() {
  return "SELECT id, COALESCE(machine_hash, ''), cpu_name, public_id, signature, " + GroupOfSubmission("") +
         " FROM submission WHERE delete_hash = $1";
}

Deletable DecodeDeletable(db::Columns& c) {
  return {.id = c.Integer(),
          .machine_hash = c.Text(),
          .cpu_name = c.Text(),
          .result_id = c.Text(),
          .signature = c.Text(),
          .group = c.Text()};
}

// Reads the columns in the order kGroupBest selects them.
BestShown DecodeBestShown(db::Columns& c) {
  return {.submission_id = c.Integer(),
          .speed = c.Int(),
          .vendor = c.Text(),
          .speed_published = c.Text(),
          .signature = c.Text(),
          .submitted_at = c.Integer(),
          .result_id = c.Text(),
          .plausible = c.Flag(),
          .reason = c.Text(),
          .name_sent = c.Text(),
          .vendor_sent = c.Text()};
}

// A name with no submissions left decodes as three zeros.
NameTimes DecodeNameTimes(db::Columns& c) {
  return {.submissions = c.Integer(), .first_at = c.Integer(), .latest_at = c.Integer()};
}

}  // namespace korvex::site::sql
