// The snapshot machine: CPUID from the registers read once, per pinned
// processor; pins handed to the machine underneath only when something runs
// on it, and then exactly as asked last.

#include "platform/simulated/snapshot_machine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/simulated/cpuid_reading.h"
#include "platform/simulated/simulated_machine.h"
#include "tests/platform/registers_printer.h"

namespace platform {
namespace {

const CpuidRegisters kVendor{0x00000004, 0x756E6547, 0x6C65746E, 0x49656E69};
// Leaf 1 and the second cache of leaf 4 tell the three processors apart.
CpuidRegisters SignatureOf(std::uint32_t processor) {
  return {0x000906A4, processor << 24 | 0x0800, 0x7FFAFBBF, 0xBFEBFBFF};
}
CpuidRegisters SecondCacheOf(std::uint32_t processor) { return {0x1C004122 + processor, 0x01C0003F, 0x3F, 0}; }

CpuidDump ThreeProcessors() {
  CpuidDump dump;
  for (std::uint32_t p = 0; p < 3; ++p) {
    RecordedProcessor processor{{{0, kVendor}, {1, SignatureOf(p)}, {4, {0x1C004121, 0x01C0003F, 0x3F, 0}}}};
    processor.subleaves[{4, 1}] = SecondCacheOf(p);
    dump.processors.push_back(processor);
  }
  return dump;
}

class SnapshotMachineTest : public testing::Test {
 protected:
  SnapshotMachineTest() { real_.ClearLogs(); }

  SimulatedMachine real_{ThreeProcessors()};
  SnapshotMachine snapshot_{real_};
};

std::string TextOf(const CpuidDump& dump) {
  std::ostringstream text;
  WriteCpuidDump(text, dump);
  return text.str();
}

TEST_F(SnapshotMachineTest, ReadThroughItselfGivesItselfBack) {
  EXPECT_EQ(snapshot_.ProcessorCount(), 3U);
  EXPECT_EQ(snapshot_.Snapshot().processors.at(2).Answer(4, 1), SecondCacheOf(2));
  EXPECT_EQ(TextOf(ReadEveryProcessor(snapshot_)), TextOf(snapshot_.Snapshot()));
  EXPECT_EQ(real_.AffinityChanges(), 0U);
}

TEST_F(SnapshotMachineTest, AnswersAsTheProcessorTheThreadIsPinnedTo) {
  // The machine underneath changes after the snapshot: only the snapshot answers.
  for (std::size_t p = 0; p < 3; ++p) real_.SetLeaf(p, 1, {});
  struct Pin {
    std::uint32_t mask;
    std::uint32_t processor;
  };
  const Pin pins[] = {
      {0b010, 1},   // one processor
      {0b100, 2},   // the last
      {0b110, 1},   // several: the lowest of them
      {0b1000, 1},  // none of the snapshot's: refused, the pin before stays
      {0, 1},       // likewise
      {0b111, 0},   // all of them again
  };
  for (const Pin& pin : pins) {
    SCOPED_TRACE(testing::Message() << "mask " << pin.mask);
    snapshot_.SetAffinityMask(pin.mask);
    snapshot_.YieldTimeSlice();
    EXPECT_EQ(snapshot_.Cpuid(1, 1), SignatureOf(pin.processor));
    EXPECT_EQ(snapshot_.Cpuid(1, 100), SignatureOf(pin.processor));
    EXPECT_EQ(snapshot_.CpuidSubleaf(4, 1), SecondCacheOf(pin.processor));
    EXPECT_EQ(snapshot_.CpuidSubleaf(4, 0), (CpuidRegisters{0x1C004121, 0x01C0003F, 0x3F, 0}));
  }
  EXPECT_EQ(snapshot_.Cpuid(1, 0), CpuidRegisters{});
  EXPECT_EQ(real_.CpuidExecutions(), 0U);
  EXPECT_EQ(real_.AffinityChanges(), 0U) << "no question reached the machine underneath";
}

// What the machine underneath sees of a thread's pins: the last set, handed
// on with its yield when the thread next reaches it, and nothing before.
TEST_F(SnapshotMachineTest, HandsOnThePinBeforeAnythingRunsOnTheRealProcessor) {
  using Step = void (*)(Machine&);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> seen;  // the call log underneath
  };
  const Step pin_one = [](Machine& m) { m.SetAffinityMask(0b010); };
  const Step pin_two = [](Machine& m) { m.SetAffinityMask(0b100); };
  const Step restore_all = [](Machine& m) { m.RestoreAffinity(ProcessorSet::FirstProcessors(3)); };
  const Step yield = [](Machine& m) { m.YieldTimeSlice(); };
  const Step tsc = [](Machine& m) { m.TimeStampCounter(); };
  const Step sleep = [](Machine& m) { m.SleepMs(5); };
  const Step raise = [](Machine& m) { m.SetCurrentThreadPriority(ThreadPriority::TimeCritical); };
  const Case cases[] = {
      {"a pin around questions", {pin_one, yield, restore_all}, {}},
      {"a pin, then the counter", {pin_one, yield, tsc, tsc}, {"affinity 2", "tsc", "tsc"}},
      {"the last of several pins", {pin_one, yield, pin_two, yield, sleep}, {"affinity 4", "sleep 5"}},
      {"a pin set back before the clock", {pin_one, yield, restore_all, tsc}, {"tsc"}},
      {"a priority is the real machine's", {pin_two, raise}, {"affinity 4", "thread-priority 15"}},
      {"pinned where it already is", {pin_one, tsc, pin_one, yield, tsc}, {"affinity 2", "tsc", "tsc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedMachine real{ThreeProcessors()};
    SnapshotMachine snapshot{real};
    real.ClearLogs();
    for (const Step step : c.steps) step(snapshot);
    EXPECT_EQ(real.CallLog(), c.seen);
    EXPECT_EQ(real.AffinityMask(), snapshot.AffinityMask()) << "where the last step left it";
  }
}

TEST_F(SnapshotMachineTest, TheWorkerStartsWhereItsCallerIsPinned) {
  snapshot_.SetAffinityMask(0b100);
  snapshot_.YieldTimeSlice();
  std::size_t ran_on = 99;
  CpuidRegisters asked;
  snapshot_.RunAtTimeCriticalPriority([&] {
    snapshot_.TimeStampCounter();
    ran_on = real_.CurrentProcessor();
    asked = snapshot_.Cpuid(1, 1);
  });
  EXPECT_EQ(ran_on, 2U);
  EXPECT_EQ(asked, SignatureOf(2));
  // The caller's pin, set back, reaches the machine at its next call.
  snapshot_.RestoreAffinity(ProcessorSet::FirstProcessors(3));
  snapshot_.TickCountMs();
  EXPECT_EQ(real_.AffinityMask(), 0b111U);
}

// Threads that run together are each pinned underneath and answered with
// their own processor's registers; the caller's pin is untouched.
TEST_F(SnapshotMachineTest, ThreadsThatRunTogetherAskAsTheirOwnProcessors) {
  snapshot_.SetAffinityMask(0b001);
  std::vector<std::size_t> ran_on(2, 99);
  std::vector<CpuidRegisters> asked(2);
  snapshot_.RunPinnedTogether({2, 1}, [&](std::size_t i) {
    asked[i] = snapshot_.Cpuid(1, 1);
    snapshot_.TimeStampCounter();
    ran_on[i] = real_.CurrentProcessor();
  });
  EXPECT_EQ(ran_on, (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(asked, (std::vector<CpuidRegisters>{SignatureOf(2), SignatureOf(1)}));
  EXPECT_EQ(snapshot_.Cpuid(1, 1), SignatureOf(0));
  // The threads' pins were the real machine's to make: none is handed on
  // again (on Windows that would set the whole process's mask).
  EXPECT_TRUE(real_.AffinityLog().empty());
}

TEST(SnapshotMachine, EachSnapshotKeepsItsOwnPins) {
  SimulatedMachine real{ThreeProcessors()};
  SnapshotMachine first{real};
  first.SetAffinityMask(0b100);
  SnapshotMachine second{real};
  EXPECT_EQ(second.AffinityMask(), 0b111U);
  EXPECT_EQ(second.Cpuid(1, 1), SignatureOf(0));
  EXPECT_EQ(first.Cpuid(1, 1), SignatureOf(2));
}

}  // namespace
}  // namespace platform
