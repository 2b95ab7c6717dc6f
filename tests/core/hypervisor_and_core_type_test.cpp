// The hypervisor and the core type from the registers of real processors.

#include <gtest/gtest.h>

#include "cpu/core/core_type.h"
#include "cpu/core/hypervisor.h"
#include "tests/support/register_views.h"

namespace divir {
namespace {

using Registers = korvex::test::RegisterMap;
constexpr auto ViewOf = korvex::test::ViewOfRegisters;

// A processor's registers and the answer HypervisorOf must give for them. An empty expected value
// means that no hypervisor may be found at all, while nullopt inside a Hypervisor means that one
// was found but its clock is unknown.
struct HypervisorCase {
  const char* name;
  Registers registers;
  std::optional<Hypervisor> expected;
};

// Registers are keyed by leaf and subleaf and listed as EAX, EBX, ECX, EDX. The vendor text is
// EBX, ECX and EDX of leaf 0x40000000, lowest byte first: 0x4B4D564B, 0x564B4D56 and 0x4D give
// KVMK, VMKV and M, with the trailing zeros dropped. EAX there is the highest hypervisor leaf, so
// only the VMware row reaches 0x40000010, where 0x002C4020 is 2900000 kHz and 0x000101D0 is 66000
// kHz.
const HypervisorCase kHypervisorCases[] = {
    {"KVM on an EPYC (this project's build machine), no timing leaf",
     {{{0, 0}, {0x1C, 0x68747541, 0x444D4163, 0x69746E65}},
      {{1, 0}, {0x00B00F21, 0x00100800, 0xFFFA3203, 0x178BFBFD}},
      {{0x40000000, 0}, {0x40000001, 0x4B4D564B, 0x564B4D56, 0x0000004D}}},
     Hypervisor{"KVMKVMKVM", "KVM", std::nullopt, std::nullopt}},
    {"VMware with its timing leaf: a 2.9 GHz counter, a 66 MHz bus",
     {{{0, 0}, {0x16, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{1, 0}, {0x000906EA, 0x00010800, 0xFEFA3203, 0x0F8BFBFF}},
      {{0x40000000, 0}, {0x40000010, 0x61774D56, 0x4D566572, 0x65726177}},
      {{0x40000010, 0}, {0x002C4020, 0x000101D0, 0, 0}}},
     Hypervisor{"VMwareVMware", "VMware", 2900000, 66000}},
    {"Hyper-V",
     {{{0, 0}, {0x15, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{1, 0}, {0x000806EC, 0x00020800, 0xFEDA3203, 0x1F8BFBFF}},
      {{0x40000000, 0}, {0x4000000B, 0x7263694D, 0x666F736F, 0x76482074}}},
     Hypervisor{"Microsoft Hv", "Hyper-V", std::nullopt, std::nullopt}},
    {"bare metal: leaf 1 ECX bit 31 clear, whatever 0x40000000 answers",
     {{{0, 0}, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{1, 0}, {0x000906A4, 0x00400800, 0x7FFAFBBF, 0xBFEBFBFF}},
      {{0x40000000, 0}, {0x00000000, 0x00000001, 0x00000000, 0x00000000}}},
     std::nullopt},
};

TEST(Hypervisor, NamedFromItsLeaves) {
  for (const auto& c : kHypervisorCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Hypervisor> found = HypervisorOf(ViewOf(c.registers));
    // Presence has to agree before going on, because the comparisons below dereference both
    // optionals. The bare-metal row is finished once both are empty.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_EQ(found->vendor, c.expected->vendor);
    EXPECT_EQ(found->name, c.expected->name);
    EXPECT_EQ(found->tsc_khz, c.expected->tsc_khz);
    EXPECT_EQ(found->bus_khz, c.expected->bus_khz);
  }
}

// The caches of leaf 4: the Alder Lake efficiency core's (its level 3 shared)
// and the same without the level 3, as a low-power island's core has none.
const platform::CpuidRegisters kLevel1{0x7C004121, 0x02C0003F, 0x3F, 0};
// The low byte of EAX is 0x63: type 3 (unified) in bits 0 to 4 and level 3 in bits 5 to 7. The
// size is 12 ways of 64 bytes in 0x3FFF + 1 = 16384 sets, which is 12 MB.
const platform::CpuidRegisters kLevel3{0x7C0FC163, 0x02C0003F, 0x3FFF, 4};

struct CoreTypeCase {
  const char* name;
  Registers registers;
  CoreType expected;
};

// On Intel, leaf 7 EDX bit 15 is the hybrid bit (set in 0xFC18C410, clear in 0xFC184410), and the
// top byte of leaf 0x1A EAX is the kind of core: 0x40 performance, 0x20 efficiency. On AMD, leaf
// 0x80000026 EAX bit 30 marks mixed cores and the top four bits of EBX give the kind, so
// 0x10000001 is kind 1, efficiency. The General rows each lack one condition: the hybrid bit, a
// high enough leaf 0, or AMD's bit 30.
const CoreTypeCase kCoreTypeCases[] = {
    {"Core i3-1220P performance core",
     {{{0, 0}, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{7, 0}, {1, 0x239CA7EB, 0x984007AC, 0xFC18C410}},
      {{0x1A, 0}, {0x40000001, 0, 0, 0}}},
     CoreType::Performance},
    {"Core i3-1220P efficiency core",
     {{{0, 0}, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{4, 0}, kLevel1},
      {{4, 1}, kLevel3},
      {{7, 0}, {1, 0x239CA7EB, 0x984007AC, 0xFC18C410}},
      {{0x1A, 0}, {0x20000001, 0, 0, 0}}},
     CoreType::Efficiency},
    {"an efficiency core without a level 3",
     {{{0, 0}, {0x23, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{4, 0}, kLevel1},
      {{7, 0}, {1, 0x239CA7EB, 0x984007AC, 0xFC18C410}},
      {{0x1A, 0}, {0x20000001, 0, 0, 0}}},
     CoreType::LowPowerEfficiency},
    {"leaf 1AH without the hybrid bit",
     {{{0, 0}, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{7, 0}, {1, 0x239CA7EB, 0x984007AC, 0xFC184410}},
      {{0x1A, 0}, {0x40000001, 0, 0, 0}}},
     CoreType::General},
    {"leaf 1AH above the highest leaf",
     {{{0, 0}, {0x16, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{7, 0}, {0, 0, 0, 0xFC18C410}},
      {{0x1A, 0}, {0x40000001, 0, 0, 0}}},
     CoreType::General},
    {"AMD heterogeneous, an efficiency core",
     {{{0, 0}, {0x10, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x80000000, 0}, {0x80000026, 0, 0, 0}},
      {{0x80000026, 0}, {0x40000001, 0x10000001, 0x100, 0}}},
     CoreType::Efficiency},
    {"AMD Zen 4 with leaf 0x80000026 but one kind of core",
     {{{0, 0}, {0x10, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x80000000, 0}, {0x80000028, 0, 0, 0}},
      {{0x80000026, 0}, {0x00000001, 0x00000002, 0x100, 0}}},
     CoreType::General},
};

// Both sides go through CoreTypeText, so a mismatch is reported in words.
TEST(CoreType, FromTheHybridLeaves) {
  for (const auto& c : kCoreTypeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CoreTypeText(CoreTypeOf(ViewOf(c.registers))), CoreTypeText(c.expected));
  }
}

}  // namespace
}  // namespace divir
