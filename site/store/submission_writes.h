#pragma once
// Keeping and deleting one submission, inside the store's own write
// transactions: its row, its group's best row, the counts and its
// processor's row, each changed as the submission moves them.

#include <optional>
#include <string>

#include "site/core/store.h"
#include "site/store/dialect.h"
#include "site/store/driver.h"
#include "site/store/submission_sql.h"

namespace korvex::site {

// The record kept; what is known of it once its best row is settled: its
// id, its machine's best speed for the name, and whether the machine's
// earlier bests were faster.
Stored WriteSubmission(db::Transaction& t, const SqlDialect& dialect, const SubmissionRecord& record);

// The submission a delete token's hash names.
std::optional<sql::Deletable> FindDeletable(db::Transaction& t, const std::string& token_hash);
// Deletes it and recomputes its group's best row, the counts and its
// processor's row.
void DeleteSubmission(db::Transaction& t, const SqlDialect& dialect, const sql::Deletable& submission);

}  // namespace korvex::site
