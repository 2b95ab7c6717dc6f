/*
 * Forks a child that spins in an endless loop, kept off the spared processor where possible, until
 * the destructor kills and reaps it.
 */
#include "bench/other_core_load.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace korvex::bench {

OtherCoreLoad::OtherCoreLoad(std::uint32_t spared) {
  child_ = fork();
  if (child_ < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child_ == 0) {
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    // A sole allowed processor stays in the set, because sched_setaffinity refuses an empty one.
    if (CPU_COUNT(&set) > 1) CPU_CLR(spared, &set);
    sched_setaffinity(0, sizeof set, &set);
    volatile unsigned long long spin = 0;
    for (;;) spin = spin + 1;
  }
  // Let the load settle on its processor.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

OtherCoreLoad::~OtherCoreLoad() {
  if (child_ <= 0) return;
  kill(child_, SIGKILL);
  waitpid(child_, nullptr, 0);
}

}  // namespace korvex::bench
