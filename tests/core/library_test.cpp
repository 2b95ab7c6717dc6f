/*
 * Feeds hand-made CPUID leaves to the library through a simulated machine and checks processor
 * counts, processor objects and the life of the text tables. Processor builds the leaves of one
 * CPU, DumpOf joins them into a dump, and a SimulatedMachineScope makes GlobalCpu answer from that
 * dump. The scope has to exist before the query it serves. The start-up test and the real-machine
 * test set up no scope.
 */
#include <gtest/gtest.h>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::Leaves;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

Leaves Processor(bool hyper_threading, std::uint8_t logical) {
  // Bit 28 of leaf 1 EDX is the hyper-threading flag and bits 16 to 23 of EBX hold the logical
  // count, so Processor(true, 4) gives EBX 0x00040000.
  const std::uint32_t edx = hyper_threading ? 1U << 28 : 0U;
  return {{0, VendorLeaf("GenuineIntel", 1)}, {1, {0xF29, std::uint32_t{logical} << 16, 0, edx}}};
}

TEST(ProcessorCount, LogicalCountSumsEveryProcessorOnce) {
  struct Case {
    std::vector<Leaves> processors;
    std::uint32_t count;
    std::uint32_t logical;
  };
  const Case cases[] = {
      {{Processor(false, 2)}, 1, 1},                       // no hyper-threading: 1, its count ignored
      {{Processor(true, 2)}, 1, 2},
      {{Processor(true, 2), Processor(true, 2)}, 2, 4},
      {{Processor(true, 2), Processor(false, 8)}, 2, 3},   // index 2 lands on processor 0
      {{Processor(true, 4), Processor(true, 4), Processor(true, 4)}, 3, 12},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf(c.processors));
    const Ref<IProcessorCount> count = GlobalCpu().ProcessorCount();
    EXPECT_EQ(count->Count()->Value(), c.count);
    EXPECT_EQ(count->LogicalCount()->Value(), c.logical) << c.count << " processors";
    EXPECT_EQ(GlobalCpu().MultiProcessor(), c.count > 1);
  }
}

TEST(ProcessorInformation, EveryCallMakesANewObjectWithEqualAnswers) {
  SimulatedMachineScope scope(DumpOf({Processor(false, 1)}));
  const Ref<IProcessorInformation> first = GlobalCpu().Processors(0);
  const Ref<IProcessorInformation> second = GlobalCpu().Processors(0);
  // Both objects are still held here, so equal addresses could only mean one shared object.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->Signature()->AsString(), second->Signature()->AsString());
  EXPECT_NE(first->Vendor().get(), first->Vendor().get());
}

TEST(ProcessorInformation, NothingIsCachedBetweenCalls) {
  SimulatedMachineScope scope(DumpOf({Processor(false, 1)}));
  const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
  EXPECT_EQ(cpu->Signature()->AsString(), "x86 Family 15 Model 2 Stepping 9");
  // The leaf changes beneath an object already in use; 0x6FB splits into family 6, model 15 and
  // stepping 11.
  scope->SetLeaf(0, 1, {0x6FB, 0, 0, 0});
  EXPECT_EQ(cpu->Signature()->AsString(), "x86 Family 6 Model 15 Stepping 11");
}

TEST(Library, StartUpFillsTheTablesAndFinalizationReleasesThem) {
  FinalizeLibrary();
  EXPECT_EQ(MakeBoolean(true)->AsYesNo(), "");
  // Text reads as empty, not as an error, between finalization and start-up, so the library is
  // started again before other tests use it.
  StartLibrary();
  EXPECT_EQ(MakeBoolean(true)->AsYesNo(), "Yes");
}

TEST(RealMachine, CoreAnswersSanely) {
  const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
  EXPECT_GE(GlobalCpu().ProcessorCount()->Count()->Value(), 1U);
  EXPECT_NE(cpu->Vendor()->VendorId(), CpuVendorId::Unknown) << "vendor string not in the table";
  EXPECT_EQ(cpu->Signature()->AsString().rfind("x86 Family ", 0), 0U);
  EXPECT_GT(cpu->Signature()->Family()->Value()->Value(), 0U);
  EXPECT_TRUE(cpu->Cpuid()->Standard()->Supported()->Value());
  EXPECT_GE(cpu->Cpuid()->Standard()->HighestLeaf()->Value(), 1U);
}

}  // namespace
}  // namespace divir
