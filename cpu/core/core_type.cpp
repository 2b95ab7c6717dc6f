#include "cpu/core/core_type.h"

#include <cstdint>

namespace divir {
namespace {

// Intel SDM vol. 2A, CPUID leaf 07H EDX bit 15 (Hybrid) and leaf 1AH EAX
// bits 31:24 (core type: 20H Intel Atom, 40H Intel Core).
constexpr std::uint32_t kHybrid = 1U << 15;
constexpr std::uint32_t kIntelAtom = 0x20;
constexpr std::uint32_t kIntelCore = 0x40;
// AMD APM vol. 3, CPUID Fn8000_0026: EAX bit 30 (heterogeneous cores), EBX
// bits 31:28 (core type: 0 performance, 1 efficiency), as Linux reads it
// (arch/x86/kernel/cpu/topology_amd.c).
constexpr std::uint32_t kAmdTopologyLeaf = 0x80000026U;
constexpr std::uint32_t kAmdHeterogeneous = 1U << 30;

// An efficiency core that shares no level-3 cache with the others is one of
// the low-power island's (Meteor Lake's and Lunar Lake's SoC-tile cores);
// leaf 1AH does not tell them apart, their caches do (leaf 4).
bool HasLevel3(const RegisterView& cpuid) {
  if (!Offers(cpuid, 4)) return false;
  for (std::uint32_t subleaf = 0; subleaf < 64; ++subleaf) {
    const std::uint32_t eax = cpuid(4, subleaf).eax;
    if ((eax & 0x1F) == 0) return false;
    if (((eax >> 5) & 0x7) == 3) return true;
  }
  return false;
}

CoreType IntelCoreType(const RegisterView& cpuid) {
  if (!Offers(cpuid, 0x1A) || (cpuid(7, 0).edx & kHybrid) == 0) return CoreType::General;
  switch (cpuid(0x1A, 0).eax >> 24) {
    case kIntelCore: return CoreType::Performance;
    case kIntelAtom: return HasLevel3(cpuid) ? CoreType::Efficiency : CoreType::LowPowerEfficiency;
    default: return CoreType::General;
  }
}

CoreType AmdCoreType(const RegisterView& cpuid) {
  if (!Offers(cpuid, kAmdTopologyLeaf)) return CoreType::General;
  const platform::CpuidRegisters topology = cpuid(kAmdTopologyLeaf, 0);
  if ((topology.eax & kAmdHeterogeneous) == 0) return CoreType::General;
  switch (topology.ebx >> 28) {
    case 0: return CoreType::Performance;
    case 1: return CoreType::Efficiency;
    default: return CoreType::General;
  }
}

}  // namespace

std::string_view CoreTypeText(CoreType type) {
  switch (type) {
    case CoreType::Performance: return "performance";
    case CoreType::Efficiency: return "efficiency";
    case CoreType::LowPowerEfficiency: return "low-power efficiency";
    case CoreType::General: break;
  }
  return "general";
}

CoreType CoreTypeOf(const RegisterView& cpuid) {
  const CoreType intel = IntelCoreType(cpuid);
  return intel != CoreType::General ? intel : AmdCoreType(cpuid);
}

}  // namespace divir
