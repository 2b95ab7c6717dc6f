#include "site/core/submission_record.h"

#include "site/core/comparable_name.h"
#include "site/core/public_id.h"

namespace korvex::site {

SubmissionRecord RecordOf(const NewScore& sent) {
  SubmissionRecord r{sent, ComparableName(sent.cpu_name), ComparableName(sent.vendor), NewResultId(), {}, {}};
  // Judged by the names as compared, so look-alike spellings are judged alike.
  r.plausibility = JudgePlausibility(r.sent.speed, r.cpu_name, r.vendor, r.sent.signature);
  return r;
}

RecordWithDeleteLink RecordOfNewSubmission(const NewScore& sent) {
  RecordWithDeleteLink made{RecordOf(sent), NewDeleteToken()};
  made.record.delete_hash = DeleteTokenHash(made.delete_token);
  return made;
}

}  // namespace korvex::site
