#pragma once
// The statements that read submissions back: a processor's facts, a
// result's page, the open data and the export. Parameters are written
// $1, $2 ...

#include <cstdint>
#include <string>

#include "site/core/store.h"
#include "site/store/columns.h"

namespace korvex::site::sql {

// $1 id: a processor's facts but its signatures and counts (DecodeProcessor
// leaves its id to the caller).
inline constexpr const char* kProcessor =
    "SELECT name_sent, vendor_sent, first_at, latest_at, best_rows FROM processor WHERE id = $1";
ProcessorFacts DecodeProcessor(db::Columns& c);
// $1 id: the signatures seen, at most 50.
inline constexpr const char* kSignaturesOf =
    "SELECT signature FROM processor_signature WHERE processor_id = $1 ORDER BY signature LIMIT 50";

// A submission as its public page shows it: DecodeResult reads these.
inline constexpr const char* kResultColumns =
    "public_id, speed, name_sent, vendor_sent, speed_published, signature, submitted_at, plausible, reason";
ResultFacts DecodeResult(db::Columns& c);
// $1 public id.
std::string Result();
// $1 after this id, $2 how many: submissions as published, oldest first.
std::string ResultsAfter();
struct PublishedRow {
  std::int64_t id;
  std::string machine_hash;  // empty when none
  ResultFacts result;
};
PublishedRow DecodePublished(db::Columns& c);

inline constexpr const char* kSubmissionCount = "SELECT COUNT(*) FROM submission";
// A submission as it was sent (DecodeSubmission).
struct SubmissionRow {
  std::int64_t id;
  NewScore sent;
};
SubmissionRow DecodeSubmission(db::Columns& c);
// $1 after this id, $2 how many: submissions oldest first.
inline constexpr const char* kSubmissionsAfter =
    "SELECT id, COALESCE(machine_hash, ''), speed, name_sent, vendor_sent, speed_published, signature, version, "
    "submitted_at FROM submission WHERE id > $1 ORDER BY id LIMIT $2";
// The same, of the submissions without a public id or not judged yet
// (plausible = -1): those of a schema before version 3.
inline constexpr const char* kUnmarkedAfter =
    "SELECT id, COALESCE(machine_hash, ''), speed, name_sent, vendor_sent, speed_published, signature, version, "
    "submitted_at FROM submission WHERE id > $1 AND (public_id IS NULL OR plausible = -1) ORDER BY id LIMIT $2";
// $1 id, $2 public id (kept when it has one), $3 plausible (0 or 1), $4 reason.
inline constexpr const char* kMark =
    "UPDATE submission SET public_id = COALESCE(public_id, $2), plausible = $3, reason = $4 WHERE id = $1";

}  // namespace korvex::site::sql
