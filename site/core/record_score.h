#pragma once
// A checked submission becomes a stored score: the machine identifier is
// replaced by its keyed hash and the score is stamped with the time.

#include <cstdint>

#include "site/core/machine_key.h"
#include "site/core/store.h"
#include "site/core/submission.h"

namespace korvex::site {

// `now` in seconds since 1970, UTC. Throws what Store::Add throws.
Stored RecordScore(Store& store, const MachineKey& key, const Submission& submission, std::int64_t now);

}  // namespace korvex::site
