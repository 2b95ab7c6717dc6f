/*
 * Holds one process-wide machine pointer, stored with release and loaded with acquire; while it is
 * null, RealMachine() answers.
 */
#include "platform/machine.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<Machine*> chosen{nullptr};
}

Machine& CurrentMachine() {
  Machine* machine = chosen.load(std::memory_order_acquire);
  return machine != nullptr ? *machine : RealMachine();
}

void UseMachine(Machine& machine) { chosen.store(&machine, std::memory_order_release); }

}  // namespace platform
