// The whole report, every library operation of it, on the real Windows
// machine: the process's affinity is pinned one processor at a time and put
// back as it was after each request.

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "cpu/diVir40.h"
#include "platform/win32/win32_machine.h"
#include "tools/report_facts.h"

namespace korvex::report {
namespace {

DWORD_PTR ProcessMask() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  return process;
}

// The real machine, checking the library's pins as they happen. Each pin
// saves the affinity, sets one processor and later restores what it saved;
// pins nest (a request pins again to ask whether its leaf is supported), so
// the sets saved form a stack that every restore must match.
class CheckingMachine final : public platform::Win32Machine {
 public:
  platform::ProcessorSet SaveAffinity() override {
    platform::ProcessorSet set = Win32Machine::SaveAffinity();
    saved.push_back(set);
    return set;
  }
  void SetAffinityMask(std::uint32_t mask) override {
    Win32Machine::SetAffinityMask(mask);
    ++sets;
    EXPECT_EQ(mask & (mask - 1U), 0U) << "a pin is one processor: " << mask;
  }
  void RestoreAffinity(const platform::ProcessorSet& set) override {
    Win32Machine::RestoreAffinity(set);
    ++sets;
    ASSERT_FALSE(saved.empty()) << "an undo without a pin";
    EXPECT_TRUE(set == saved.back()) << "an undo puts back the set saved before its pin";
    saved.pop_back();
  }
  std::vector<platform::ProcessorSet> saved;
  int sets = 0;
};

TEST(ReportAffinity, EveryPinIsUndoneAndTheProcessMaskIsAsItWas) {
  CheckingMachine machine;
  platform::Machine& previous = platform::CurrentMachine();
  platform::UseMachine(machine);
  divir::StartLibrary();
  const DWORD_PTR before = ProcessMask();
  const Document report = CollectReport({.from_dump = false, .measure_speed = true, .processor = std::nullopt, .progress = {}});
  const DWORD_PTR after = ProcessMask();
  platform::UseMachine(previous);
  divir::StartLibrary();

  EXPECT_EQ(after, before);
  EXPECT_TRUE(machine.saved.empty()) << machine.saved.size() << " pins never undone";
  if (report["processor_count"]["multi_processor"] == true) {
    EXPECT_GT(machine.sets, 0);
  }
}

}  // namespace
}  // namespace korvex::report
