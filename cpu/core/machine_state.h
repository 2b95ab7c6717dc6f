#pragma once
// What the library's pins know of the machine, kept here below every topic so
// that pinning asks nothing of the library entry above: whether the system
// can set affinity (asked when the library starts) and whether it has more
// than one processor (asked the first time it matters after that, then fixed).

#include <cstdint>
#include <optional>

namespace divir {

class MachineState {
 public:
  explicit MachineState(bool can_set_affinity) : can_set_affinity_(can_set_affinity) {}
  bool CanSetAffinity() const { return can_set_affinity_; }
  // True when the system reports more than one processor.
  bool MultiProcessor();

 private:
  bool can_set_affinity_;
  std::optional<bool> multi_processor_;
};

// Processors the current machine reports, asked anew on every call.
std::uint32_t ReportedProcessorCount();

// The state of the library's last start on the current machine.
MachineState& CurrentMachineState();
// Asks the current machine afresh; the library's start-up calls it.
void StartMachineState();

// The affinity setter found at start-up, or null when the system has none.
using AffinitySetter = void (*)(std::uint32_t mask);
AffinitySetter FoundAffinitySetter();

}  // namespace divir
