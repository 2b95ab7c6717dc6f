#pragma once
// A fixed set of database connections shared by the server's threads: each
// transaction borrows one for its whole duration, so no connection is ever
// used by two threads at once. A borrower waits a bounded time.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "site/core/store_error.h"

namespace korvex::site {

template <typename Connection>
class Pool {
 public:
  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.Return(std::move(c_)); }
    Connection& operator*() { return *c_; }
    Connection* operator->() { return c_.get(); }

   private:
    Pool& pool_;
    std::unique_ptr<Connection> c_;
  };

  Pool(std::size_t size, const std::function<std::unique_ptr<Connection>()>& make) {
    for (std::size_t i = 0; i < size; ++i) idle_.push_back(make());
  }

  // Throws StoreUnavailable when no connection came free within `patience`.
  Lease Borrow(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (!returned_.wait_for(lock, patience, [this] { return !idle_.empty(); }))
      throw StoreUnavailable("every database connection stayed busy for " + std::to_string(patience.count()) + " ms");
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }

 private:
  void Return(std::unique_ptr<Connection> c) {
    {
      const std::lock_guard lock(mutex_);
      idle_.push_back(std::move(c));
    }
    returned_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace korvex::site
