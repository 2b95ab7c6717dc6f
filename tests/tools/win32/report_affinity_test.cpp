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

std::uint32_t ProcessMask() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  return static_cast<std::uint32_t>(process);
}

// The real machine, checking the library's pins as they happen. Each pin
// reads the mask, sets one processor and later sets the mask it read; pins
// nest (a request pins again to ask whether its leaf is supported), so the
// masks read form a stack that every undo must match.
class CheckingMachine final : public platform::Win32Machine {
 public:
  std::uint32_t AffinityMask() override {
    const std::uint32_t mask = Win32Machine::AffinityMask();
    saved.push_back(mask);
    pin_next = true;
    return mask;
  }
  void SetAffinityMask(std::uint32_t mask) override {
    Win32Machine::SetAffinityMask(mask);
    ++sets;
    if (pin_next) {
      EXPECT_EQ(mask & (mask - 1U), 0U) << "a pin is one processor: " << mask;
      pin_next = false;
      return;
    }
    ASSERT_FALSE(saved.empty()) << "an undo without a pin";
    EXPECT_EQ(mask, saved.back()) << "an undo puts back the mask read before its pin";
    saved.pop_back();
  }
  std::vector<std::uint32_t> saved;
  bool pin_next = false;
  int sets = 0;
};

TEST(ReportAffinity, EveryPinIsUndoneAndTheProcessMaskIsAsItWas) {
  CheckingMachine machine;
  platform::Machine& previous = platform::CurrentMachine();
  platform::UseMachine(machine);
  divir::StartLibrary();
  const std::uint32_t before = ProcessMask();
  const Document report = CollectReport({.from_dump = false, .measure_speed = true, .processor = std::nullopt});
  const std::uint32_t after = ProcessMask();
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
