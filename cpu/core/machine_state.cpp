/*
 * Holds the process's one MachineState, created by StartMachineState or by the first
 * CurrentMachineState call, and offers the affinity setter only when that state allows it.
 */
#include "cpu/core/machine_state.h"

#include "platform/machine.h"

namespace divir {
namespace {

std::optional<MachineState>& State() {
  static std::optional<MachineState> state;
  return state;
}

void SetMachineAffinity(std::uint32_t mask) { platform::CurrentMachine().SetAffinityMask(mask); }

}  // namespace

bool MachineState::MultiProcessor() {
  if (!multi_processor_) multi_processor_ = ReportedProcessorCount() > 1;
  return *multi_processor_;
}

std::uint32_t ReportedProcessorCount() { return platform::CurrentMachine().ProcessorCount(); }

MachineState& CurrentMachineState() {
  if (!State()) StartMachineState();
  return *State();
}

// Replacing the whole state also drops the remembered processor answer, so MultiProcessor asks
// again after a restart.
void StartMachineState() { State().emplace(platform::CurrentMachine().CanSetAffinity()); }

AffinitySetter FoundAffinitySetter() { return CurrentMachineState().CanSetAffinity() ? &SetMachineAffinity : nullptr; }

}  // namespace divir
