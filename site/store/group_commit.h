#pragma once
// Submissions written together. Every commit waits for its own sync, so a
// writer that commits each submission alone is held to one sync's pace.
// Here a caller that finds a transaction already being written waits; the
// next caller to find none writes every waiting caller's step in one
// transaction and commits once; a step that fails on its own fails alone.
// The next transaction may be written while the last one is synced, but no
// caller is answered before its commit is on disk.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "site/core/store.h"
#include "site/store/driver.h"

namespace korvex::site {

class GroupCommit {
 public:
  using Step = std::function<Stored(db::Transaction&)>;

  GroupCommit(db::Driver& driver, std::size_t max_batch) : driver_(driver), max_batch_(max_batch) {}

  // Runs `step` in a write transaction shared with other callers' steps and
  // returns its result once that transaction committed; throws the step's
  // own error, or the transaction's when it could not commit.
  Stored Run(const Step& step);

 private:
  struct Entry {
    const Step* step;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool taken = false;  // in a batch being written or synced
    bool done = false;
  };

  // Returns the call that waits for the batch's commits to reach the disk.
  std::function<void()> Write(const std::vector<Entry*>& batch);
  // False when a step failed on its own among several: the transaction is
  // undone and no step has a result or an error yet. Otherwise every step
  // has its result, or an error when the step, the commit or the database
  // failed; `synced` waits for the commit's sync.
  bool WriteTogether(const std::vector<Entry*>& steps, std::function<void()>& synced);
  static void AwaitSync(const std::function<void()>& synced, const std::vector<Entry*>& batch);

  db::Driver& driver_;
  const std::size_t max_batch_;
  std::mutex mutex_;
  std::condition_variable written_;
  std::vector<Entry*> waiting_;
  bool writing_ = false;
};

}  // namespace korvex::site
