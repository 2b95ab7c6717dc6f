// The simulated machine: recorded processors chosen by pinning, virtual
// clocks, priorities and the logs that tests read.

#include "platform/simulated/simulated_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/platform/registers_printer.h"

namespace platform {
namespace {

// Three processors that differ in leaf 1 (their APIC identifiers).
CpuidRegisters SignatureOf(std::uint32_t processor) {
  // The processor number fills the top byte of ebx, so processor 2 gives 0x02000800. The shift
  // keeps only the low eight bits of the number: in the 300-processor dump below, 299 gets the
  // same signature as 43, so compare signatures only between processors less than 256 apart.
  return {0x000906A4, processor << 24 | 0x0800, 0x7FFAFBBF, 0xBFEBFBFF};
}
// Leaf 0 is the same on all three processors, so it can't show which one answered; the tests use
// leaf 1 for that.
const CpuidRegisters kVendor{0x0000000D, 0x756E6547, 0x6C65746E, 0x49656E69};

CpuidDump ThreeProcessors() {
  CpuidDump dump;
  // The position in the dump is the processor number, so p must match the signature's number.
  // Leaves other than 0 and 1 stay unrecorded, which the zero-answer tests depend on.
  for (std::uint32_t p = 0; p < 3; ++p) dump.processors.push_back({{{0, kVendor}, {1, SignatureOf(p)}}});
  return dump;
}

// GoogleTest builds a new fixture for each test, so each starts with the clock at zero, empty logs
// and no pins. The 2000.0 is the time stamp counter's rate in MHz.
class SimulatedMachineTest : public testing::Test {
 protected:
  SimulatedMachine machine_{ThreeProcessors(), 2000.0};
};

TEST_F(SimulatedMachineTest, UnpinnedThreadIsProcessorZero) {
  EXPECT_EQ(machine_.ProcessorCount(), 3U);
  EXPECT_EQ(machine_.AffinityMask(), 0b111U);
  EXPECT_EQ(machine_.CurrentProcessor(), 0U);
  EXPECT_EQ(machine_.Cpuid(1, 1), SignatureOf(0));
}

TEST_F(SimulatedMachineTest, PinDecidesWhoseLeavesAnswer) {
  struct Pin {
    std::uint32_t mask;
    std::uint32_t mask_after;  // as AffinityMask reads it
    std::size_t processor;
  };
  const Pin pins[] = {
      {0b010, 0b010, 1},   // one processor
      {0b100, 0b100, 2},   // the last processor
      {0b110, 0b110, 1},   // the lowest processor of the mask
      {0b1001, 0b001, 0},  // processors that do not exist are dropped
      {0b1000, 0b001, 0},  // no existing processor: refused, the pin stays
      {0, 0b001, 0},       // likewise
  };
  // The rows share one machine and run in order. The last two expect 0b001 because the fourth row
  // left that pin in place, so moving them would change what they must expect.
  for (const auto& pin : pins) {
    SCOPED_TRACE(testing::Message() << "mask " << pin.mask);
    machine_.SetAffinityMask(pin.mask);
    EXPECT_EQ(machine_.AffinityMask(), pin.mask_after);
    EXPECT_EQ(machine_.CurrentProcessor(), pin.processor);
    EXPECT_EQ(machine_.Cpuid(1, 1), SignatureOf(static_cast<std::uint32_t>(pin.processor)));
    EXPECT_EQ(machine_.Cpuid(0, 1), kVendor);
  }
}

TEST_F(SimulatedMachineTest, PinHoldsOnlyTheThreadThatSetIt) {
  machine_.SetAffinityMask(0b100);
  CpuidRegisters seen_by_other;
  // The join comes before the read, so the other thread's answer is complete when it is compared.
  // That thread never pinned itself and answers as processor 0, while this one stays on 2.
  std::thread([&] { seen_by_other = machine_.Cpuid(1, 1); }).join();
  EXPECT_EQ(seen_by_other, SignatureOf(0));
  EXPECT_EQ(machine_.Cpuid(1, 1), SignatureOf(2));
}

TEST_F(SimulatedMachineTest, UnrecordedLeavesAndNoRunsGiveZeros) {
  EXPECT_EQ(machine_.Cpuid(0x80000000, 1), CpuidRegisters{});
  EXPECT_EQ(machine_.Cpuid(0, 0), CpuidRegisters{});
  EXPECT_EQ(machine_.Cpuid(0, -3), CpuidRegisters{});
  EXPECT_EQ(machine_.Cpuid(2, 5), CpuidRegisters{});
  // The second argument is how many times to run the instruction, and the counter adds up runs,
  // not calls: 1 + 0 + 0 + 5 = 6. A negative count adds nothing, and unrecorded leaves still
  // count.
  EXPECT_EQ(machine_.CpuidExecutions(), 6U);
}

TEST_F(SimulatedMachineTest, SetLeafChangesOneProcessor) {
  const CpuidRegisters extended{0x80000008, 0, 0, 0};
  machine_.SetLeaf(2, 0x80000000, extended);
  // This thread is still unpinned and so reads processor 0, which must not have gained the leaf
  // given to processor 2.
  EXPECT_EQ(machine_.Cpuid(0x80000000, 1), CpuidRegisters{});
  machine_.SetAffinityMask(0b100);
  EXPECT_EQ(machine_.Cpuid(0x80000000, 1), extended);
}

TEST(SimulatedMachine, EmptyDumpIsOneBlankProcessor) {
  SimulatedMachine machine{CpuidDump{}};
  EXPECT_EQ(machine.ProcessorCount(), 1U);
  EXPECT_EQ(machine.AffinityMask(), 1U);
  EXPECT_EQ(machine.Cpuid(0, 1), CpuidRegisters{});
}

// Machines beyond the 32 processors that the pins can name: each thread has
// a whole set, which a save and restore keep exactly.
TEST(SimulatedMachine, MoreThanThirtyTwoProcessorsKeepTheirWholeSet) {
  // 64 processors just fill a 64-bit mask, and 300 go well past it, so a set kept in a single word
  // would fail the second round.
  for (const std::size_t count : {std::size_t{64}, std::size_t{300}}) {
    SCOPED_TRACE(testing::Message() << count << " processors");
    CpuidDump dump;
    for (std::uint32_t p = 0; p < count; ++p) dump.processors.push_back({{{1, SignatureOf(p)}}});
    SimulatedMachine machine{dump};
    const ProcessorSet all = ProcessorSet::FirstProcessors(count);
    EXPECT_EQ(machine.SaveAffinity(), all);
    EXPECT_EQ(machine.AffinityMask(), 0xFFFFFFFFU) << "the pins see processors 0 to 31";

    const ProcessorSet saved = machine.SaveAffinity();
    machine.SetAffinityMask(0b1000);
    EXPECT_EQ(machine.SaveAffinity(), ProcessorSet::FromMask(0b1000));
    EXPECT_EQ(machine.Cpuid(1, 1), SignatureOf(3));
    machine.RestoreAffinity(saved);
    EXPECT_EQ(machine.SaveAffinity(), all);

    // A thread on processors beyond 31 only: no pin names them, CPUID
    // answers as the lowest of them, and the set comes back whole.
    ProcessorSet high;
    high.Add(40);
    // The set is {40, 63} or {40, 299}, with no processor below 32, which is why AffinityMask
    // reads 0 although the thread has processors to run on.
    high.Add(count - 1);
    machine.RestoreAffinity(high);
    EXPECT_EQ(machine.AffinityMask(), 0U);
    EXPECT_EQ(machine.CurrentProcessor(), 40U);
    EXPECT_EQ(machine.Cpuid(1, 1), SignatureOf(40));
    machine.SetAffinityMask(0b1);
    machine.RestoreAffinity(high);
    EXPECT_EQ(machine.SaveAffinity(), high);

    // A set beyond the machine is cut to it; one of no existing processor is refused.
    ProcessorSet beyond = high;
    // This adds 69 or 305, neither of which exists, so the cut must give back exactly the earlier
    // set.
    beyond.Add(count + 5);
    machine.RestoreAffinity(beyond);
    EXPECT_EQ(machine.SaveAffinity(), high);
    ProcessorSet outside;
    // Numbers start at 0, so count itself is the first processor that does not exist.
    outside.Add(count);
    machine.RestoreAffinity(outside);
    // Refused restores are logged too: this one and the one before it give the last two zeros in
    // the log. The three earlier zeros come from restoring sets that lie wholly above processor
    // 31.
    machine.RestoreAffinity(ProcessorSet{});
    EXPECT_EQ(machine.SaveAffinity(), high);
    // Restores are logged as pins are, by their processors 0 to 31.
    EXPECT_EQ(machine.AffinityLog(), (std::vector<std::uint32_t>{0b1000, 0xFFFFFFFF, 0, 0b1, 0, 0, 0, 0}));
  }
}

TEST_F(SimulatedMachineTest, AffinityLogKeepsEveryMaskInOrder) {
  machine_.SetAffinityMask(0b010);
  // Pins are kept per thread, but the log belongs to the machine, so another thread's mask appears
  // in it. Joining at once fixes its place as the second entry.
  std::thread([&] { machine_.SetAffinityMask(0b100); }).join();
  machine_.SetAffinityMask(0b1000);  // refused, still logged
  machine_.SetAffinityMask(0b111);
  EXPECT_EQ(machine_.AffinityLog(), (std::vector<std::uint32_t>{0b010, 0b100, 0b1000, 0b111}));
  EXPECT_EQ(machine_.AffinityChanges(), 4U);

  // Pinning to processor 1 first makes the last check meaningful: an unpinned thread would read 0.
  machine_.SetAffinityMask(0b010);
  machine_.ClearLogs();
  EXPECT_TRUE(machine_.AffinityLog().empty());
  EXPECT_EQ(machine_.AffinityChanges(), 0U);
  EXPECT_EQ(machine_.CurrentProcessor(), 1U) << "clearing the logs must not unpin";
}

TEST_F(SimulatedMachineTest, SleepAdvancesVirtualTime) {
  EXPECT_EQ(machine_.NowNs(), 0U);
  // No real time needs to pass: the sleep moves the virtual clock by exactly 500 ms, so the
  // readings can be compared for equality.
  machine_.SleepMs(500);
  EXPECT_EQ(machine_.NowNs(), 500'000'000U);
  EXPECT_EQ(machine_.TickCountMs(), 500U);
  machine_.AdvanceMs(20);
  EXPECT_EQ(machine_.TickCountMs(), 520U);
}

TEST_F(SimulatedMachineTest, TimeStampCounterRunsAtTheChosenRate) {
  const std::uint64_t start = machine_.TimeStampCounter();
  machine_.SleepMs(500);
  EXPECT_EQ(machine_.TimeStampCounter() - start, 1'000'000'000U);  // 2000 MHz for 0.5 s

  // Multiplying the whole elapsed time by the new rate would give 0.5 s x 733.5 MHz = 366,750,000,
  // below the 1,000,000,000 ticks already counted. The ticks so far must be kept and only later
  // time counted at the new rate.
  machine_.SetTimeStampRateMhz(733.5);
  const std::uint64_t before = machine_.TimeStampCounter();
  EXPECT_GE(before, start + 1'000'000'000U) << "a new rate must not move the counter back";
  machine_.SleepMs(200);
  // 200 ms at 733.5 MHz is 146,700,000 ticks. Taking the difference keeps the earlier rate out of
  // the sum.
  EXPECT_EQ(machine_.TimeStampCounter() - before, 146'700'000U);
}

TEST_F(SimulatedMachineTest, PerformanceCounter) {
  EXPECT_EQ(machine_.PerformanceFrequency(), 10'000'000);
  machine_.SleepMs(250);
  EXPECT_EQ(machine_.PerformanceCounter(), 2'500'000);

  // Unlike the time stamp counter, this reading is the whole elapsed time at the current
  // frequency: 250 + 750 ms is one second, so it equals the frequency itself. The 2,500,000 counts
  // read before are not carried over.
  machine_.SetPerformanceFrequency(3'579'545);
  EXPECT_EQ(machine_.PerformanceFrequency(), 3'579'545);
  machine_.SleepMs(750);
  EXPECT_EQ(machine_.PerformanceCounter(), 3'579'545);

  // Stopping freezes only the reading while the virtual clock runs on. Once released, the counter
  // shows two full seconds, including the one spent stopped.
  machine_.StopPerformanceCounter(true);
  const std::int64_t stopped = machine_.PerformanceCounter();
  machine_.SleepMs(1000);
  EXPECT_EQ(machine_.PerformanceCounter(), stopped);
  machine_.StopPerformanceCounter(false);
  EXPECT_EQ(machine_.PerformanceCounter(), 2 * 3'579'545);
}

TEST_F(SimulatedMachineTest, TimeCriticalBodyRunsOnAnotherThread) {
  const auto caller = std::this_thread::get_id();
  std::thread::id worker;
  ThreadPriority priority_inside = ThreadPriority::Normal;
  // The body writes to locals that are read right after the call, so the call must not return
  // before the body has finished.
  machine_.RunAtTimeCriticalPriority([&] {
    worker = std::this_thread::get_id();
    priority_inside = machine_.CurrentThreadPriority();
  });
  EXPECT_NE(worker, caller);
  EXPECT_EQ(priority_inside, ThreadPriority::TimeCritical);
  EXPECT_EQ(machine_.CurrentThreadPriority(), ThreadPriority::Normal);
  // The single entry is the worker's raise to 15. The caller's own priority is never changed, so
  // no entry restores it.
  EXPECT_EQ(machine_.CallLog(), std::vector<std::string>{"thread-priority 15"});
}

TEST_F(SimulatedMachineTest, TimeCriticalBodyRunsWhereItsCreatorRuns) {
  // 99 is no processor of this machine, so a body that never ran would fail the check.
  std::size_t processor_inside = 99;
  machine_.SetAffinityMask(0b100);
  machine_.RunAtTimeCriticalPriority([&] { processor_inside = machine_.CurrentProcessor(); });
  EXPECT_EQ(processor_inside, 2U);

  // The test's own thread is still pinned to processor 2 here. The new thread has no pin, so a 0
  // from its worker shows that the pin comes from the creating thread and not from the machine.
  std::thread([&] {
    machine_.RunAtTimeCriticalPriority([&] { processor_inside = machine_.CurrentProcessor(); });
  }).join();
  EXPECT_EQ(processor_inside, 0U) << "an unpinned creator's worker is unpinned too";
}

TEST_F(SimulatedMachineTest, CallLogRecordsPrioritiesAffinitiesSleepsAndCounterReads) {
  machine_.SetProcessPriorityClass(PriorityClass::Realtime);
  machine_.SetCurrentThreadPriority(ThreadPriority::TimeCritical);
  machine_.SetAffinityMask(0b110);
  machine_.TimeStampCounter();
  machine_.SleepMs(500);
  machine_.TimeStampCounter();
  machine_.SetCurrentThreadPriority(ThreadPriority::Normal);
  machine_.SetProcessPriorityClass(PriorityClass::Normal);
  // This call and the AdvanceMs after it leave no entry, so the ten calls give eight lines. Masks
  // are logged in decimal: 0b110 appears as "affinity 6".
  machine_.Cpuid(0, 1);
  machine_.AdvanceMs(10);
  EXPECT_EQ(machine_.CallLog(),
            (std::vector<std::string>{"process-priority 256", "thread-priority 15", "affinity 6", "tsc", "sleep 500", "tsc",
                                      "thread-priority 0", "process-priority 32"}));
  EXPECT_EQ(machine_.ProcessPriorityClass(), PriorityClass::Normal);
  machine_.ClearLogs();
  EXPECT_TRUE(machine_.CallLog().empty());
}

TEST_F(SimulatedMachineTest, PrioritiesBelongToTheirThread) {
  machine_.SetProcessPriorityClass(PriorityClass::High);
  machine_.SetCurrentThreadPriority(ThreadPriority::Highest);
  // Starting from Idle means that Normal can only come from the other thread's own reading.
  ThreadPriority other = ThreadPriority::Idle;
  std::thread([&] { other = machine_.CurrentThreadPriority(); }).join();
  EXPECT_EQ(other, ThreadPriority::Normal);
  EXPECT_EQ(machine_.CurrentThreadPriority(), ThreadPriority::Highest);
  EXPECT_EQ(machine_.ProcessPriorityClass(), PriorityClass::High);
}

TEST_F(SimulatedMachineTest, CanSetAffinityUnlessTold) {
  EXPECT_TRUE(machine_.CanSetAffinity());
  machine_.SetCanSetAffinity(false);
  EXPECT_FALSE(machine_.CanSetAffinity());
}

TEST_F(SimulatedMachineTest, HandsOutTheChosenUuid) {
  const auto uuid = machine_.CreateTimeBasedUuid();
  // ASSERT ends the test here if there is no UUID, as the lines below dereference it.
  ASSERT_TRUE(uuid.has_value());
  EXPECT_EQ(std::vector<std::uint8_t>(uuid->begin() + 10, uuid->end()),
            (std::vector<std::uint8_t>{0x00, 0x1B, 0x21, 0x3C, 0x4D, 0x5E}));
  EXPECT_EQ((*uuid)[6] >> 4, 1) << "a time-based UUID is version 1";
  // An empty optional makes creation fail, which lets a test take a caller through its failure
  // path.
  machine_.SetNextUuid(std::nullopt);
  EXPECT_FALSE(machine_.CreateTimeBasedUuid().has_value());
}

TEST_F(SimulatedMachineTest, ChosenMachineIsTheCurrentOne) {
  // The current machine is shared by the whole program and held by reference, while machine_ dies
  // with this test. The real machine must therefore be put back before the test ends; the reading
  // is kept in a local and checked afterwards.
  UseMachine(machine_);
  machine_.SetAffinityMask(0b010);
  const CpuidRegisters seen = CurrentMachine().Cpuid(1, 1);
  UseMachine(RealMachine());
  EXPECT_EQ(seen, SignatureOf(1));
  EXPECT_EQ(&CurrentMachine(), &RealMachine());
}

}  // namespace
}  // namespace platform
