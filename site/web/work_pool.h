#pragma once
// A fixed set of threads for work that may block (every call into the
// store), so slow database calls never hold up reading and writing
// connections. The queue is bounded: beyond it work is refused at once.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvex::site {

class WorkPool {
 public:
  WorkPool(unsigned threads, std::size_t max_queued);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // False when the queue is full or the pool has stopped.
  bool TryPost(std::function<void()> task);
  // Runs what is queued, then joins the threads.
  void Stop();

 private:
  void Work();

  const std::size_t max_queued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace korvex::site
