#pragma once
// `korvex-site export` and `korvex-site import`: every submission of a store
// written as a score file (site/core/score_csv.h), and a score file added to
// a store, all rows or none.

#include <optional>
#include <string>

#include "site/core/machine_key.h"

namespace korvex::site {

struct TransferOptions {
  std::string database;
  // The site's machine key: hashes in a file are only meaningful under the
  // key they were made with. nullopt when the site has none yet.
  std::optional<MachineKey> key;
  std::string key_place;        // where the key was looked for, for messages
  std::string key_fingerprint;  // import: the exporting site's; empty to take the rows as they are
};

// Both return the process's exit status and write their messages to standard error.
int ExportScores(const TransferOptions& options);  // to standard output
int ImportScores(const TransferOptions& options);  // from standard input

}  // namespace korvex::site
