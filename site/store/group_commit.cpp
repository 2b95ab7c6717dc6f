#include "site/store/group_commit.h"

#include <algorithm>
#include <iterator>

#include "site/core/store_error.h"

namespace korvex::site {

Stored GroupCommit::Run(const Step& step) {
  Entry mine{&step, std::nullopt, nullptr};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&mine);
  while (!mine.done) {
    if (writing_ || mine.taken) {
      written_.wait(lock);
      continue;
    }
    // The oldest waiting callers go first; the rest wait for the next batch.
    const auto end = waiting_.begin() + static_cast<std::ptrdiff_t>(std::min(waiting_.size(), max_batch_));
    const std::vector<Entry*> batch(waiting_.begin(), end);
    waiting_.erase(waiting_.begin(), end);
    for (Entry* e : batch) e->taken = true;
    writing_ = true;
    lock.unlock();
    const auto synced = Write(batch);
    lock.lock();
    writing_ = false;  // the next batch is written while this one is synced
    written_.notify_all();
    lock.unlock();
    AwaitSync(synced, batch);
    lock.lock();
    for (Entry* e : batch) e->done = true;
    written_.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
  return *mine.result;
}

// The steps share one transaction with no savepoint between them: opening a
// savepoint makes SQLite's full-text index write out what it holds in
// memory, which cost more than the rest of a submission. So when one step
// fails on its own, the whole transaction is undone and each step is written
// again in a transaction of its own, where only the failing one fails.
std::function<void()> GroupCommit::Write(const std::vector<Entry*>& batch) {
  std::function<void()> synced = [] {};
  // Syncing the last commit syncs every earlier one.
  if (!WriteTogether(batch, synced))
    for (Entry* e : batch) WriteTogether({e}, synced);
  return synced;
}

void GroupCommit::AwaitSync(const std::function<void()>& synced, const std::vector<Entry*>& batch) {
  try {
    synced();
  } catch (...) {  // committed, but not known to be on disk: not stored as far as the caller can tell
    for (Entry* e : batch) {
      if (e->error) continue;
      e->result.reset();
      e->error = std::current_exception();
    }
  }
}

bool GroupCommit::WriteTogether(const std::vector<Entry*>& steps, std::function<void()>& synced) {
  const auto fail_all = [&steps] {
    for (Entry* e : steps) {
      e->result.reset();
      e->error = std::current_exception();
    }
  };
  try {
    auto t = driver_.Write();
    for (Entry* e : steps) e->result = (*e->step)(*t);
    synced = t->CommitBeforeSync();
  } catch (const StoreUnavailable&) {
    fail_all();  // the database itself failed: every step with it
  } catch (...) {
    if (steps.size() > 1) {
      for (Entry* e : steps) e->result.reset();
      return false;
    }
    fail_all();
  }
  return true;
}

}  // namespace korvex::site
