// The real machine on Windows, where Windows (or Wine) runs it: the string
// table, pinning, priorities, the worker thread and the machine identifier.

#include <gtest/gtest.h>
#include <windows.h>
#include <intrin.h>
#include <rpc.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "platform/texts.h"
#include "platform/win32/win32_machine.h"

namespace platform {
namespace {

DWORD_PTR ProcessMask() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  return process;
}

// The initial APIC ID (leaf 1 EBX bits 24 to 31) of the processor asked.
std::uint32_t ApicIdSeenByLibrary(std::uint8_t processor) {
  return divir::RunCpuid(processor, 1)->Ebx()->Value() >> 24;
}
// Reads the same field without pinning, so it answers for whichever processor the thread is on and
// is stable only while the process is held to one. The unsigned cast keeps an ID of 128 or more
// from being sign-extended by the shift.
std::uint32_t ApicIdHere() {
  int r[4] = {};
  __cpuidex(r, 1, 0);
  return static_cast<std::uint32_t>(r[1]) >> 24;
}

// A real machine that counts the pins the library asks of it.
class CountingMachine final : public Win32Machine {
 public:
  using Win32Machine::Win32Machine;
  void SetAffinityMask(std::uint32_t mask) override {
    ++pins;
    Win32Machine::SetAffinityMask(mask);
  }
  int pins = 0;
};

// Chooses a machine and starts the library on it for the length of a test.
class MachineScope {
 public:
  // The previous machine is noted before it is replaced, and the library is started only once the
  // new one is in place. The machine belongs to the caller and has to outlive the scope, so tests
  // declare it first.
  explicit MachineScope(Machine& machine) : previous_(CurrentMachine()) {
    UseMachine(machine);
    divir::StartLibrary();
  }
  ~MachineScope() {
    UseMachine(previous_);
    divir::StartLibrary();
  }
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine& previous_;
};

// A system whose KERNEL32.DLL offers no SetProcessAffinityMask.
Win32Machine::SystemEntry WithoutAffinitySetter(const std::string& library, const std::string& entry) {
  // Only this one name is refused; other entries resolve as usual, so nothing else about the
  // machine changes.
  if (entry == LoadText(TextId::AffinityEntryName)) return nullptr;
  return Win32Machine::LoadSystemEntry(library, entry);
}

TEST(Win32Texts, EveryTextIsReadByNumberFromTheStringTable) {
  struct Listed {
    std::uint32_t number;
    const char* text;
  };
  // Each row of the included list expands to a number and its text, so a row added there is
  // checked here too.
  const Listed listed[] = {
#define KORVEX_TEXT(number, name, text) {number, text},
#include "resources/texts.def"
#undef KORVEX_TEXT
  };
  for (const Listed& entry : listed) EXPECT_EQ(LoadText(entry.number), entry.text) << entry.number;
  EXPECT_EQ(LoadText(99999), "");

  // The program carries the table as a resource of its own.
  char buffer[64] = {};
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), 200, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "KERNEL32.DLL");
}

TEST(Win32Affinity, PinningMovesTheProcessAndPutsItsMaskBack) {
  CountingMachine machine;
  MachineScope scope(machine);
  const std::uint32_t count = divir::GlobalCpu().ProcessorCount()->Count()->Value();
  // With one processor there is nowhere to move to, and the 32-bit mask has no bit for a 33rd.
  if (count < 2 || count > 32) GTEST_SKIP() << count << " processors: the library pins only 2 to 32";
  EXPECT_TRUE(machine.CanSetAffinity());
  ASSERT_NE(divir::FoundAffinitySetter(), nullptr);

  const DWORD_PTR before = ProcessMask();
  std::set<std::uint32_t> apic_ids;
  for (std::uint8_t k = 0; k < count; ++k) {
    apic_ids.insert(ApicIdSeenByLibrary(k));
    EXPECT_EQ(ProcessMask(), before) << "after asking processor " << int{k};
  }
  EXPECT_GT(machine.pins, 0);
  // Equal IDs collapse in the set: if two of 4 processors were answered from the same one, it
  // would hold 3.
  EXPECT_EQ(apic_ids.size(), count) << "each processor answers for itself";
}

TEST(Win32Affinity, WithoutTheAffinityEntryTheLibraryNeverPins) {
  // The process kept on its lowest processor, so that whatever runs
  // unpinned answers as that processor.
  const DWORD_PTR original = ProcessMask();
  ASSERT_NE(original, 0U);
  // Keeps the lowest set bit: for 1100 in binary, the complement plus one ends in 0100, and the
  // AND leaves 0100.
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), original & (~original + 1U)));
  // Offers the scheduler a chance to move the thread before its APIC ID is read.
  Sleep(0);
  const DWORD_PTR kept = ProcessMask();
  const std::uint32_t here = ApicIdHere();
  {
    CountingMachine machine(&WithoutAffinitySetter);
    MachineScope scope(machine);
    EXPECT_FALSE(machine.CanSetAffinity());
    EXPECT_EQ(divir::FoundAffinitySetter(), nullptr);
    const std::uint32_t count = divir::GlobalCpu().ProcessorCount()->Count()->Value();
    // Runs one past the last processor: with 4 processors it asks for 0 to 4, and all five answers
    // have to come from the one the process is held to.
    for (std::uint32_t k = 0; k <= count; ++k) {
      EXPECT_EQ(ApicIdSeenByLibrary(static_cast<std::uint8_t>(k)), here) << "processor " << k;
    }
    EXPECT_EQ(divir::GlobalCpu().ProcessorCount()->LogicalCount()->Value() > 0, true);
    EXPECT_EQ(machine.pins, 0);
    EXPECT_EQ(ProcessMask(), kept);
  }
  SetProcessAffinityMask(GetCurrentProcess(), original);
}

struct Priorities {
  DWORD process_class;
  int thread;
};
Priorities PrioritiesNow() { return {GetPriorityClass(GetCurrentProcess()), GetThreadPriority(GetCurrentThread())}; }
void SetPriorities(const Priorities& p) {
  SetPriorityClass(GetCurrentProcess(), p.process_class);
  SetThreadPriority(GetCurrentThread(), p.thread);
}

TEST(Win32Priorities, AreAsTheyWereAfterEveryMeasurement) {
  const Priorities original = PrioritiesNow();
  // Values the priority enumerations do not name come back as well.
  const Priorities starts[] = {{NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL},
                               {BELOW_NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_ABOVE_NORMAL},
                               {HIGH_PRIORITY_CLASS, THREAD_PRIORITY_LOWEST}};
  Machine& machine = RealMachine();
  for (const Priorities& start : starts) {
    SetPriorities(start);
    // Read back instead of taken from the row, so later checks compare with what Windows granted.
    const Priorities before = PrioritiesNow();
    EXPECT_GT(divir::GlobalCpu().Processors(0)->Speed()->Measured()->Value(), 0U);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), before.process_class);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before.thread);

    // Raised for a measurement of its own and put back as read.
    const PriorityClass read_class = machine.ProcessPriorityClass();
    const ThreadPriority read_thread = machine.CurrentThreadPriority();
    machine.SetProcessPriorityClass(PriorityClass::Realtime);
    machine.SetCurrentThreadPriority(ThreadPriority::TimeCritical);
    // Only the thread is checked: Windows gives a process without the needed privilege the high
    // class when it asks for realtime.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    machine.SetCurrentThreadPriority(read_thread);
    machine.SetProcessPriorityClass(read_class);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), before.process_class) << before.process_class;
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before.thread) << before.thread;
  }
  SetPriorities(original);
}

TEST(Win32Priorities, TheWorkerRunsAtTimeCriticalPriorityAndHandsBackFailures) {
  int priority = 0;
  DWORD worker = 0;
  // The lambda writes to locals that are read straight after, so the call has to wait for the
  // worker to finish.
  RealMachine().RunAtTimeCriticalPriority([&] {
    priority = GetThreadPriority(GetCurrentThread());
    worker = GetCurrentThreadId();
  });
  EXPECT_EQ(priority, THREAD_PRIORITY_TIME_CRITICAL);
  EXPECT_NE(worker, GetCurrentThreadId());
  // An exception that escapes a thread ends the program, so it has to be caught in the worker and
  // thrown again in the caller with its type kept.
  EXPECT_THROW(RealMachine().RunAtTimeCriticalPriority([] { throw std::runtime_error("in the worker"); }),
               std::runtime_error);
}

TEST(Win32Uuid, NodeBytesAreThoseOfASequentialUuid) {
  UUID direct{};
  // A positive status is accepted too: RPC_S_UUID_LOCAL_ONLY still comes with a UUID.
  ASSERT_GE(UuidCreateSequential(&direct), 0);
  const std::optional<Uuid> made = RealMachine().CreateTimeBasedUuid();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ((*made)[6] >> 4, 1) << "a time-based UUID";
  // Two UUIDs made in turn differ in their time but share the node, the last six bytes: 10 to 15
  // here, Data4[2] to Data4[7] there.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ((*made)[10 + i], direct.Data4[2 + i]) << "node byte " << i;
}

// A UUID routine whose status and UUID a test chooses.
long fake_status = 0;
// Fills in the UUID even for a failing status, so code that ignored the status would hand it out
// and be noticed.
long WINAPI FakeUuidCreate(GUID* uuid) {
  *uuid = GUID{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  return fake_status;
}

TEST(Win32Uuid, IsAskedOfRpcrt4ByNameAndAFailingStatusGivesNothing) {
  std::vector<std::string> asked;
  Win32Machine machine([&](const std::string& library, const std::string& entry) -> Win32Machine::SystemEntry {
    if (library != "RPCRT4.DLL") return Win32Machine::LoadSystemEntry(library, entry);
    asked.push_back(entry);
    return reinterpret_cast<Win32Machine::SystemEntry>(&FakeUuidCreate);
  });
  // The integer fields are expected high byte first: 0x01234567 gives 01 23 45 67, where a plain
  // copy of its little-endian memory would give 67 45 23 01.
  const Uuid expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                         0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  // The sign decides in these cases: zero and positive statuses give a UUID, negative ones do not.
  // 0x80000000 becomes the most negative 32-bit long.
  const struct {
    long status;
    bool made;
  } cases[] = {{RPC_S_OK, true}, {RPC_S_UUID_LOCAL_ONLY, true}, {-1, false}, {static_cast<long>(0x80000000UL), false}};
  for (const auto& c : cases) {
    fake_status = c.status;
    const std::optional<Uuid> made = machine.CreateTimeBasedUuid();
    EXPECT_EQ(made.has_value(), c.made) << c.status;
    if (made) {
      EXPECT_EQ(*made, expected);
    }
  }
  // Every Windows that Wine plays is version 5 or later.
  for (const std::string& entry : asked) EXPECT_EQ(entry, "UuidCreateSequential");

  Win32Machine without([](const std::string&, const std::string&) -> Win32Machine::SystemEntry { return nullptr; });
  EXPECT_FALSE(without.CreateTimeBasedUuid().has_value());
}

}  // namespace
}  // namespace platform
