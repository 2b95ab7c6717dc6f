// Prints how many CPUID executions and affinity changes the library's queries
// cost on a simulated machine of two identical processors.
//   cpuid_cost
#include <cstdio>
#include <functional>

#include "diVir40.h"
#include "simulated_machine.h"

namespace {

platform::RecordedProcessor OneProcessor() {
  platform::RecordedProcessor processor;
  processor.leaves[0] = {2, 0x756E6547, 0x6C65746E, 0x49656E69};  // GenuineIntel
  processor.leaves[1] = {0x673, 0, 0, 0x0383F9FF};
  processor.leaves[2] = {0x03020101, 0, 0, 0x0C040843};
  processor.leaves[0x80000000] = {0x80000004, 0, 0, 0};
  return processor;
}

void Report(platform::SimulatedMachine& machine, const char* what, const std::function<void()>& query) {
  machine.ClearLogs();
  query();
  std::printf("%-48s %6llu CPUID executions %6llu affinity changes\n", what,
              static_cast<unsigned long long>(machine.CpuidExecutions()),
              static_cast<unsigned long long>(machine.AffinityChanges()));
}

}  // namespace

int main() {
  platform::SimulatedMachine machine(platform::CpuidDump{{OneProcessor(), OneProcessor()}});
  platform::UseMachine(machine);
  divir::StartLibrary();

  Report(machine, "one TCpuid (processor 1, leaf 0)", [] { (void)divir::RunCpuid(1, 0); });
  Report(machine, "vendor of processor 1", [] { (void)divir::GlobalCpu().Processors(1)->Vendor(); });
  Report(machine, "signature text of processor 1",
         [] { (void)divir::GlobalCpu().Processors(1)->Signature()->AsString(); });
  return 0;
}
