// The real machine, lightly: only what holds on every x86 Linux system.

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <thread>

#include "platform/machine.h"

namespace platform {
namespace {

TEST(RealMachine, LeafZeroHoldsAVendorString) {
  const CpuidRegisters r = RealMachine().Cpuid(0, 1);
  std::string vendor;
  for (const std::uint32_t word : {r.ebx, r.edx, r.ecx}) {
    for (int shift = 0; shift < 32; shift += 8) vendor += static_cast<char>((word >> shift) & 0xFFU);
  }
  ASSERT_EQ(vendor.size(), 12U);
  for (const char c : vendor) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "vendor " << vendor;
}

TEST(RealMachine, CountsAtLeastOneProcessor) { EXPECT_GE(RealMachine().ProcessorCount(), 1U); }

TEST(RealMachine, AffinityIsRestoredAsItWas) {
  Machine& machine = RealMachine();
  const std::uint32_t before = machine.AffinityMask();
  if (before == 0) GTEST_SKIP() << "this thread may run on none of processors 0 to 31";
  const std::uint32_t lowest = before & (~before + 1U);
  machine.SetAffinityMask(lowest);
  machine.YieldTimeSlice();
  EXPECT_EQ(machine.AffinityMask(), lowest);
  machine.SetAffinityMask(before);
  EXPECT_EQ(machine.AffinityMask(), before);
}

// The affinity the kernel holds for the calling thread, read past the machine.
std::uint32_t KernelMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  std::uint32_t mask = 0;
  for (unsigned cpu = 0; cpu < 32; ++cpu) mask |= CPU_ISSET(cpu, &set) ? 1U << cpu : 0U;
  return mask;
}

TEST(RealMachine, APinRepeatedOrRestoredInPlaceKeepsTheThreadWhereTheKernelHasIt) {
  Machine& machine = RealMachine();
  const std::uint32_t before = KernelMask();
  if (before == 0) GTEST_SKIP() << "this thread may run on none of processors 0 to 31";
  const std::uint32_t count = machine.ProcessorCount();
  for (unsigned cpu = 0; cpu < 32; ++cpu) {
    const std::uint32_t pin = 1U << cpu;
    if ((before & pin) == 0) continue;
    SCOPED_TRACE(cpu);
    machine.SetAffinityMask(pin);
    machine.YieldTimeSlice();
    EXPECT_EQ(sched_getcpu(), static_cast<int>(cpu)) << "on the pinned processor without waiting";
    // A nested pin to the same processor and its restore.
    const std::uint32_t saved = machine.AffinityMask();
    EXPECT_EQ(saved, pin);
    EXPECT_EQ(machine.ProcessorCount(), count);
    machine.SetAffinityMask(pin);
    machine.YieldTimeSlice();
    machine.SetAffinityMask(saved);
    EXPECT_EQ(KernelMask(), pin);
    EXPECT_EQ(sched_getcpu(), static_cast<int>(cpu));
    machine.SetAffinityMask(before);
    EXPECT_EQ(KernelMask(), before);
  }
  // Without a pin held, a change made past the machine is read as it is.
  const std::uint32_t lowest = before & (~before + 1U);
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(static_cast<unsigned>(__builtin_ctz(lowest)), &set);
  sched_setaffinity(0, sizeof set, &set);
  EXPECT_EQ(machine.AffinityMask(), lowest);
  machine.SetAffinityMask(before);
  EXPECT_EQ(KernelMask(), before);
}

// The calling thread's whole affinity as the kernel holds it, read past the
// machine with a set far larger than any machine here.
ProcessorSet KernelSet() {
  constexpr std::size_t kProcessors = 8192;
  cpu_set_t* set = CPU_ALLOC(kProcessors);
  const std::size_t bytes = CPU_ALLOC_SIZE(kProcessors);
  CPU_ZERO_S(bytes, set);
  ProcessorSet read;
  if (sched_getaffinity(0, bytes, set) == 0) {
    for (std::size_t cpu = 0; cpu < kProcessors; ++cpu) {
      if (CPU_ISSET_S(cpu, bytes, set)) read.Add(cpu);
    }
  }
  CPU_FREE(set);
  return read;
}

// A save and restore keep every processor the thread had, whatever their
// numbers; on a machine of more than 32 the pins alone would lose the rest.
TEST(RealMachine, SaveAndRestoreKeepTheThreadsWholeSet) {
  std::thread([] {
    Machine& machine = RealMachine();
    const ProcessorSet before = KernelSet();
    ASSERT_FALSE(before.Empty());
    EXPECT_EQ(machine.SaveAffinity(), before);
    const std::size_t lowest = *before.Lowest();
    if (lowest >= 32) GTEST_SKIP() << "this thread may run on none of processors 0 to 31";

    // The whole set comes back after a pin, and after a nested pin.
    const ProcessorSet saved = machine.SaveAffinity();
    machine.SetAffinityMask(1U << lowest);
    machine.YieldTimeSlice();
    const ProcessorSet nested = machine.SaveAffinity();
    EXPECT_EQ(nested, ProcessorSet::FromMask(std::uint64_t{1} << lowest));
    machine.SetAffinityMask(1U << lowest);
    machine.RestoreAffinity(nested);
    EXPECT_EQ(KernelSet(), nested);
    machine.RestoreAffinity(saved);
    EXPECT_EQ(KernelSet(), before);

    // A set the kernel refuses changes nothing.
    machine.RestoreAffinity(ProcessorSet{});
    EXPECT_EQ(KernelSet(), before);
    EXPECT_EQ(machine.SaveAffinity(), before);
  }).join();
}

}  // namespace
}  // namespace platform
