/*
 * Checks how a CPUID leaf is fetched and which processor answers it. Creating a TCpuid pins the
 * thread to the wanted processor, asks whether the leaf lies in a reported range, runs it as often
 * as asked and restores the previous mask. The simulated machine logs pins and counts executions,
 * so tests that measure a call clear those logs just before it. A machine has to be in place
 * before the reads and stay alive while their results are used, as Supported runs CPUID again.
 */
#include <gtest/gtest.h>

#include <thread>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::Leaves;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

// Two processors that answer differently, so a test can tell whose answer it got.
Leaves IntelProcessor() {
  return {{0, VendorLeaf("GenuineIntel", 2)},
          {1, {0x673, 0x00010203, 0, 0}},
          {2, {0x03020101, 0, 0, 0x0C040843}},
          {0x80000000, {0x80000004, 0, 0, 0}}};
}
Leaves AmdProcessor() {
  return {{0, VendorLeaf("AuthenticAMD", 1)}, {1, {0xF48, 0, 0, 0}}, {0x80000000, {0x80000008, 0, 0, 0}}};
}

class TwoProcessors : public ::testing::Test {
 protected:
  SimulatedMachineScope scope{DumpOf({IntelProcessor(), AmdProcessor()})};
  // Refers into scope, so it has to be declared after it: members are initialised in the order
  // they stand.
  platform::SimulatedMachine& machine = scope.machine();
};

TEST_F(TwoProcessors, EachProcessorAnswersWithItsOwnLeaves) {
  EXPECT_EQ(GlobalCpu().Processors(0)->Vendor()->VendorId(), CpuVendorId::Intel);
  EXPECT_EQ(GlobalCpu().Processors(1)->Vendor()->VendorId(), CpuVendorId::Amd);
  EXPECT_EQ(GlobalCpu().Processors(1)->Signature()->AsString(), "x86 Family 15 Model 4 Stepping 8");
  EXPECT_EQ(GlobalCpu().Processors(0)->Cpuid()->Extended()->HighestLeaf()->Value(), 0x80000004U);
  EXPECT_EQ(GlobalCpu().Processors(1)->Cpuid()->Extended()->HighestLeaf()->Value(), 0x80000008U);
}

TEST_F(TwoProcessors, PinsAreRestoredAfterEveryCall) {
  struct Case {
    std::uint8_t processor;
    std::vector<std::uint32_t> expected_log;
  };
  // Creating a TCpuid pins, pins again (nested) for the support check, and
  // restores each pin to the mask it found.
  const Case cases[] = {
      {0, {0b01, 0b01, 0b01, 0b11}},
      {1, {0b10, 0b10, 0b10, 0b11}},
      {3, {0b01, 0b01, 0b01, 0b11}},  // beyond the last processor: processor 0
      {40, {}},                         // 32 or more: not pinned at all
  };
  // For processor 1 the log reads: outer pin 0b10, nested pin 0b10, nested restore to the 0b10 it
  // found, outer restore to 0b11. Processor 40 leaves no entry, yet the leaf still runs.
  for (const auto& c : cases) {
    machine.ClearLogs();
    const std::uint32_t before = machine.AffinityMask();
    const Ref<ICpuid> leaf0 = RunCpuid(c.processor, 0);
    EXPECT_EQ(machine.AffinityLog(), c.expected_log) << "processor " << int{c.processor};
    EXPECT_EQ(machine.AffinityMask(), before);
    EXPECT_EQ(machine.CpuidExecutions(), 2U) << "one support check and one execution";
  }
}

TEST_F(TwoProcessors, UnpinnedAndOutOfRangeIndexesReadProcessorZero) {
  // Two ways lead to processor 0. Indexes 40 and 255 are 32 or more, so there is no pin and the
  // thread answers from where it runs; index 2 is pinned, but to processor 0.
  EXPECT_EQ(GlobalCpu().Processors(40)->Vendor()->VendorId(), CpuVendorId::Intel);
  EXPECT_EQ(GlobalCpu().Processors(2)->Vendor()->VendorId(), CpuVendorId::Intel);
  EXPECT_EQ(GlobalCpu().Processors(255)->Vendor()->VendorId(), CpuVendorId::Intel);
}

TEST_F(TwoProcessors, NestedPinsRestoreInOrder) {
  const std::uint32_t outside = machine.AffinityMask();
  {
    // Each pin lasts as long as its Ref, so the braces set the order of release: inner puts back
    // 0b10, the mask it found, and outer then puts back the original.
    const Ref<ICpuAffinity> outer = Make<TCpuAffinity>(std::uint8_t{1});
    EXPECT_EQ(machine.AffinityMask(), 0b10U);
    {
      const Ref<ICpuAffinity> inner = Make<TCpuAffinity>(std::uint8_t{0});
      EXPECT_EQ(machine.AffinityMask(), 0b01U);
    }
    EXPECT_EQ(machine.AffinityMask(), 0b10U);
  }
  EXPECT_EQ(machine.AffinityMask(), outside);
}

TEST_F(TwoProcessors, EveryGetterLeavesTheAffinityAsItFoundIt) {
  // With one processor chosen, a getter that went back to all processors instead of the saved mask
  // would leave 0b11 and be noticed.
  machine.SetAffinityMask(0b10);  // the caller chose processor 1 itself
  const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
  (void)cpu->Vendor()->Name();
  (void)cpu->Signature()->Brand();
  (void)cpu->Cpuid()->Transmeta()->Supported();
  (void)GlobalCpu().ProcessorCount()->LogicalCount();
  EXPECT_EQ(machine.AffinityMask(), 0b10U);
}

TEST_F(TwoProcessors, PinningIsPerThread) {
  const Ref<ICpuAffinity> pin = Make<TCpuAffinity>(std::uint8_t{1});
  // No processor here has number 99, so a thread that stored no answer fails the check. The value
  // may be read only after join, since the other thread writes it by reference.
  std::size_t other_thread_runs_on = 99;
  std::thread other([&] { other_thread_runs_on = machine.CurrentProcessor(); });
  other.join();
  EXPECT_EQ(other_thread_runs_on, 0U) << "a pin holds only the thread that made it";
  EXPECT_EQ(machine.CurrentProcessor(), 1U);
}

// Machines beyond the 32 processors that the pins can name: a pin below 32
// pins as on any machine, and its restore gives back the whole set the thread
// had; a processor beyond 31 is not pinned and answers wherever the thread runs.
TEST(CpuAffinity, OnMoreThanThirtyTwoProcessorsTheWholeSetComesBack) {
  for (const std::size_t count : {std::size_t{64}, std::size_t{300}}) {
    SCOPED_TRACE(testing::Message() << count << " processors");
    std::vector<Leaves> processors(count, IntelProcessor());
    processors[5] = AmdProcessor();
    processors[40] = AmdProcessor();
    SimulatedMachineScope scope(DumpOf(processors));
    platform::SimulatedMachine& machine = scope.machine();
    platform::ProcessorSet high;  // the thread's own choice, beyond 31 but one
    for (const std::size_t p : {std::size_t{5}, std::size_t{40}, count - 1}) high.Add(p);

    for (const platform::ProcessorSet& before : {platform::ProcessorSet::FirstProcessors(count), high}) {
      // The second set lacks processor 0, so reading processor 0 has to leave the thread's set and
      // come back to it. With 64 processors that set is 5, 40 and 63.
      machine.RestoreAffinity(before);
      machine.ClearLogs();
      EXPECT_EQ(GlobalCpu().Processors(5)->Vendor()->VendorId(), CpuVendorId::Amd);
      EXPECT_EQ(GlobalCpu().Processors(0)->Vendor()->VendorId(), CpuVendorId::Intel);
      EXPECT_EQ(machine.SaveAffinity(), before) << "nothing beyond processor 31 was lost";
      // Without a logged pin the unchanged set above would prove nothing.
      EXPECT_FALSE(machine.AffinityLog().empty());

      machine.ClearLogs();
      // The vendor is not checked here, because without a pin it depends on where the thread
      // happens to run.
      const Ref<ICpuid> beyond = RunCpuid(40, 0);
      EXPECT_TRUE(machine.AffinityLog().empty()) << "processor 40 cannot be chosen: no pin";
      EXPECT_EQ(machine.SaveAffinity(), before);
    }
  }
}

TEST(CpuidSupport, LeafRangesDecideSupport) {
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", 2)},
                                       {0x80000000, {0x80000008, 0, 0, 0}},
                                       {0x80000008, {0x3027, 0, 0, 0}},
                                       {0x80000009, {1, 2, 3, 4}},
                                       {0x80860000, {0x80860007, 0, 0, 0}}}}));
  struct Case {
    std::uint32_t leaf;
    bool supported;
  };
  // Leaf 0 allows up to 2, so 3 fails; 0x80860000 allows up to 0x80860007. Leaf 0x80000009 holds
  // 1, 2, 3, 4 in the machine, so the zero characters expected below show that an unsupported
  // leaf's registers do not get through.
  const Case cases[] = {
      {0, true},           {2, true},           {3, false},          {0x80000000, true},
      {0x80000008, true},  {0x80000009, false},  // outside every window: against the standard range
      {0xC0000000, false}, {0x80860000, true},  {0x80860007, true},  {0x80860008, false},
  };
  for (const auto& c : cases) {
    const Ref<ICpuid> cpuid = RunCpuid(0, c.leaf);
    EXPECT_EQ(cpuid->Supported()->Value(), c.supported) << std::hex << c.leaf;
    if (!c.supported) {
      EXPECT_EQ(cpuid->AsChars(), std::string(16, '\0')) << std::hex << c.leaf;
    }
  }
}

TEST(CpuidSupport, ExtendedRangeAbsentWhenBaseReportsLess) {
  // A highest leaf of 2 is below 0x80000000 itself, so the range counts as absent and even the
  // base leaf's EAX reads 0 rather than 2.
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", 2)}, {0x80000000, {0x00000002, 1, 2, 3}}}}));
  const Ref<ICpuid> extended = RunCpuid(0, 0x80000000);
  EXPECT_FALSE(extended->Supported()->Value());
  EXPECT_EQ(extended->Eax()->Value(), 0U);
  const Ref<ICpuidInformation> info = GlobalCpu().Processors(0)->Cpuid()->Extended();
  EXPECT_FALSE(info->Supported()->Value());
  EXPECT_EQ(info->HighestLeaf()->Value(), 0U);
}

TEST(CpuidSupport, VendorStringFromLeafZeroAndRegisterViews) {
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", 5)}}}));
  const Ref<ICpuid> leaf0 = RunCpuid(0, 0);
  EXPECT_EQ(leaf0->Processor(), 0);
  EXPECT_EQ(leaf0->Leaf(), 0U);
  EXPECT_EQ(leaf0->RepeatCount(), 1);
  // The vendor text runs through EBX, EDX, ECX, while AsChars on the leaf joins EAX, EBX, ECX,
  // EDX, hence Genu, ntel, ineI in the next check. Its first part needs the explicit length 4, or
  // the string would end at the first zero byte.
  EXPECT_EQ(leaf0->Ebx()->AsChars() + leaf0->Edx()->AsChars() + leaf0->Ecx()->AsChars(), "GenuineIntel");
  EXPECT_EQ(leaf0->AsChars(), std::string("\x05\0\0\0", 4) + "GenuntelineI");
}

TEST(CpuidSupport, RepeatCountRunsTheLeafThatOftenAndBelowOneNotAtAll) {
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", 2)}, {2, {0x03020101, 0, 0, 0}}}}));
  struct Case {
    std::int32_t count;
    std::uint64_t executions;  // the support check plus the runs
    std::uint32_t eax;
  };
  // Count 3 gives one support check and three runs, 4 executions. Counts 0 and -5 leave only the
  // check, and EAX stays zero.
  for (const Case& c : {Case{1, 2, 0x03020101}, Case{3, 4, 0x03020101}, Case{0, 1, 0}, Case{-5, 1, 0}}) {
    scope->ClearLogs();
    const Ref<ICpuid> leaf2 = Make<TCpuid>(std::uint8_t{0}, std::uint32_t{2}, c.count);
    EXPECT_EQ(scope->CpuidExecutions(), c.executions) << "count " << c.count;
    EXPECT_EQ(leaf2->Eax()->Value(), c.eax) << "count " << c.count;
  }
}

TEST(CpuidSupport, SupportedIsAskedAfreshOnEveryCall) {
  SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}, {{0, VendorLeaf("GenuineIntel", 1)}}}));
  const Ref<ICpuid> leaf1 = RunCpuid(1, 1);
  // Cleared after creation, so the log holds the two calls alone: each one pins to 0b10, runs
  // CPUID once and restores 0b11.
  scope->ClearLogs();
  EXPECT_TRUE(leaf1->Supported()->Value());
  EXPECT_TRUE(leaf1->Supported()->Value());
  EXPECT_EQ(scope->CpuidExecutions(), 2U);
  EXPECT_EQ(scope->AffinityLog(), (std::vector<std::uint32_t>{0b10, 0b11, 0b10, 0b11}));
}

TEST(CpuidSupport, OneProcessorOrNoAffinityEntryMeansNoPinning) {
  {
    SimulatedMachineScope one(DumpOf({{{0, VendorLeaf("GenuineIntel", 1)}}}));
    EXPECT_FALSE(GlobalCpu().MultiProcessor());
    (void)GlobalCpu().Processors(0)->Vendor();
    EXPECT_TRUE(one->AffinityLog().empty());
  }
  platform::SimulatedMachine two(DumpOf({IntelProcessor(), AmdProcessor()}));
  // Affinity is switched off before ScopedMachine puts this machine in use, so no read can pin in
  // between.
  two.SetCanSetAffinity(false);
  const ScopedMachine chosen(two);
  EXPECT_EQ(FoundAffinitySetter(), nullptr);
  EXPECT_TRUE(GlobalCpu().MultiProcessor());
  EXPECT_EQ(GlobalCpu().Processors(1)->Vendor()->VendorId(), CpuVendorId::Intel) << "unpinned: processor 0 answers";
  EXPECT_TRUE(two.AffinityLog().empty());
}

}  // namespace
}  // namespace divir
