/*
 * Builds the record for a submission and hands it to the store, passing on only the hash of the
 * machine identifier.
 */
#include "site/core/record_score.h"

namespace korvex::site {

Stored RecordScore(Store& store, const MachineKey& key, const Submission& s, std::int64_t now) {
  // An empty identifier stays absent; hashing it would make all such submissions look like one
  // machine.
  NewScore score{s.machine.empty() ? std::nullopt : std::optional(key.Hash(s.machine)),
                 s.speed,
                 s.cpu_name,
                 s.vendor,
                 s.speed_published,
                 s.signature,
                 s.version,
                 now};
  return store.Add(score);
}

}  // namespace korvex::site
