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
      const auto keep_failure = [&] {
        const std::lock_guard lock(failure_lock);
        if (!failure) failure = std::current_exception();
      };
      bool placed = true;
      try {
        place(processors[i]);
      } catch (...) {
        keep_failure();
        placed = false;
      }
      // Every thread arrives, placed or not, so that none waits for ever;
      // one that could not be placed runs nothing.
      ready.arrive_and_wait();
      if (!placed) return;
      try {
        body(i);
      } catch (...) {
        keep_failure();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
