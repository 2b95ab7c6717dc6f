#include "site/store/group_commit.h"

#include <algorithm>
#include <iterator>

#include "site/store/store_error.h"

namespace korvex::site {

Stored GroupCommit::Run(const Step& step) {
  Entry mine{&step, std::nullopt, nullptr};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&mine);
  while (!mine.done) {
    if (writing_) {
      written_.wait(lock);
      continue;
    }
    // The oldest waiting callers go first; the rest wait for the next batch.
    const auto end = waiting_.begin() + static_cast<std::ptrdiff_t>(std::min(waiting_.size(), max_batch_));
    const std::vector<Entry*> batch(waiting_.begin(), end);
    waiting_.erase(waiting_.begin(), end);
    writing_ = true;
    lock.unlock();
    Write(batch);
    lock.lock();
    writing_ = false;
    for (Entry* e : batch) e->done = true;
    written_.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
  return *mine.result;
}

void GroupCommit::Write(const std::vector<Entry*>& batch) {
  try {
    auto t = driver_.Write();
    for (Entry* e : batch) {
      t->Query("SAVEPOINT one_submission");
      try {
        e->result = (*e->step)(*t);
      } catch (const StoreUnavailable&) {
        throw;  // the database itself failed: the whole batch with it
      } catch (...) {
        e->error = std::current_exception();
        t->Query("ROLLBACK TO one_submission");
      }
      t->Query("RELEASE one_submission");
    }
    t->Commit();
  } catch (...) {
    for (Entry* e : batch) {
      e->result.reset();
      e->error = std::current_exception();
    }
  }
}

}  // namespace korvex::site
