#include "platform/pinned_threads.h"

#include <barrier>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {

void RunTogether(const std::vector<std::uint32_t>& processors, const std::function<void(std::uint32_t)>& place,
                 const std::function<void(std::size_t)>& body) {
  std::barrier<> ready(static_cast<std::ptrdiff_t>(processors.size()));
  std::mutex failure_lock;
  std::exception_ptr failure;
  std::vector<std::thread> threads;
  threads.reserve(processors.size());
  for (std::size_t i = 0; i < processors.size(); ++i) {
    threads.emplace_back([&, i] {
      try {
        place(processors[i]);
      } catch (...) {
        const std::lock_guard lock(failure_lock);
        if (!failure) failure = std::current_exception();
      }
      // Every thread arrives, placed or not, so that none waits for ever.
      ready.arrive_and_wait();
      try {
        body(i);
      } catch (...) {
        const std::lock_guard lock(failure_lock);
        if (!failure) failure = std::current_exception();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
