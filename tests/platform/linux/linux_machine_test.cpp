// The real machine, lightly: only what holds on every x86 Linux system.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace platform
