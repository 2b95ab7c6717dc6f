#pragma once
// A submission as the store keeps it. Everything the site derives from what
// was sent (the names' comparable forms, the plausibility and its reason,
// the public id, the delete token's hash) is made here, once; the store only
// keeps it.

#include <cstdint>
#include <optional>
#include <string>

#include "site/core/plausibility.h"

namespace korvex::site {

struct NewScore {
  std::optional<std::string> machine_hash;  // keyed hash; nullopt when the program sent no identifier
  int speed = 0;
  // As sent, and so shown everywhere; its record holds the forms they are
  // grouped, counted and searched by.
  std::string cpu_name;
  std::string vendor;
  std::string speed_published;
  std::string signature;
  std::string version;
  std::int64_t submitted_at = 0;  // seconds since 1970, UTC
};

struct SubmissionRecord {
  NewScore sent;
  // ComparableName of the names sent: what the store groups, counts and
  // searches by.
  std::string cpu_name;
  std::string vendor;
  std::string result_id;  // random (public_id.h)
  Plausibility plausibility;
  std::string delete_hash;  // empty when it has no delete link
};

// The record of a submission that gets no delete link: an imported one, or
// one a schema upgrade completes.
SubmissionRecord RecordOf(const NewScore& sent);

struct RecordWithDeleteLink {
  SubmissionRecord record;
  std::string delete_token;  // shown once, kept only as the record's hash
};
RecordWithDeleteLink RecordOfNewSubmission(const NewScore& sent);

}  // namespace korvex::site
