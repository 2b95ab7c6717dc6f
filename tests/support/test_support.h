#pragma once
// What the tests share: the recorded dumps, a simulated machine chosen for the
// length of a test, and hand-made processors for edge cases.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "platform/simulated/simulated_machine.h"

namespace korvex::test {

// The folder of recorded CPUID dumps, and whether it is there.
std::string DumpsFolder();
bool DumpsPresent();
// Every dump file (*.txt) under the folder, sorted; empty when absent.
std::vector<std::string> AllDumpFiles();
// One dump by its path under the folder, e.g. "intel/intel-pentium-iii-katmai.txt".
std::string DumpPath(const std::string& relative);
// The path under the folder of a dump file, with forward slashes on every platform.
std::string DumpName(const std::string& path);
// One of the project's own test files by its path under tests/fixtures.
std::string FixturePath(const std::string& relative);

using Leaves = std::map<std::uint32_t, platform::CpuidRegisters>;

// Leaf 0 registers for a vendor string and highest standard leaf.
platform::CpuidRegisters VendorLeaf(const std::string& vendor, std::uint32_t highest_leaf);
// The registers that spell 16 characters of text, as brand-string leaves do.
platform::CpuidRegisters TextLeaf(const std::string& sixteen_characters);
// A dump whose processors answer with these leaves.
platform::CpuidDump DumpOf(const std::vector<Leaves>& processors);

// Chooses a simulated machine and starts the library on it for the lifetime
// of this object; the machine chosen before is chosen again when it goes.
class SimulatedMachineScope {
 public:
  explicit SimulatedMachineScope(platform::CpuidDump dump, double tsc_mhz = 1000.0);
  explicit SimulatedMachineScope(const std::string& dump_path, double tsc_mhz = 1000.0);
  ~SimulatedMachineScope();
  SimulatedMachineScope(const SimulatedMachineScope&) = delete;
  SimulatedMachineScope& operator=(const SimulatedMachineScope&) = delete;

  platform::SimulatedMachine& machine() { return machine_; }
  platform::SimulatedMachine* operator->() { return &machine_; }

 private:
  platform::SimulatedMachine machine_;
  divir::ScopedMachine chosen_{machine_};
};

}  // namespace korvex::test
