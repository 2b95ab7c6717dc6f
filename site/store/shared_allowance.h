#pragma once
// The submission allowance of several site processes over one PostgreSQL:
// each client address has a bucket of `per_minute` submissions refilled evenly
// over a minute, kept in the database, so the limit holds whichever process
// a client reaches.

#include <memory>
#include <string>

#include "site/core/submission_allowance.h"

namespace korvex::site {

// nullptr when the process may count in memory: a SQLite database (one
// process alone serves it) or no limit (`per_minute` 0). For a postgresql://
// address, an allowance on a connection of its own that creates its table
// when absent; throws StoreError when it cannot connect. Its Take and
// GiveBack throw StoreError when the database fails.
std::unique_ptr<SubmissionAllowance> OpenSharedAllowance(const std::string& database, unsigned per_minute);

}  // namespace korvex::site
