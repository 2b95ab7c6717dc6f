// The real machine restores exactly the priority it read, even where Linux
// has finer settings than the priority classes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <thread>

#include "platform/machine.h"

namespace platform {
namespace {

TEST(LinuxPriorities, ANiceValueBetweenClassesComesBackUnchanged) {
  // Nice values belong to a thread on Linux, so a thread of its own keeps
  // the test's change away from the rest of the run.
  int nice_after = 0;
  bool could_set = false;
  std::thread worker([&] {
    could_set = setpriority(PRIO_PROCESS, 0, 5) == 0;
    Machine& machine = RealMachine();
    const PriorityClass before = machine.ProcessPriorityClass();
    const ThreadPriority thread_before = machine.CurrentThreadPriority();
    machine.SetProcessPriorityClass(PriorityClass::Realtime);
    machine.SetCurrentThreadPriority(ThreadPriority::TimeCritical);
    machine.SetCurrentThreadPriority(thread_before);
    machine.SetProcessPriorityClass(before);
    nice_after = getpriority(PRIO_PROCESS, 0);
  });
  worker.join();
  if (!could_set) GTEST_SKIP() << "this system does not let a thread lower its priority";
  EXPECT_EQ(nice_after, 5);
}

}  // namespace
}  // namespace platform
