#include "cpu/core/topology.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>

#include "cpu/core/bit_field.h"

namespace divir {
namespace {

// Intel SDM vol. 2A, CPUID: leaf 1 EBX bits 31:24 (initial APIC id) and
// 23:16 (addressable logical processors), EDX bit 28 (HTT); leaf 4 EAX bits
// 31:26 (addressable cores - 1); leaves 0BH and 1FH (ECX bits 15:8 level
// type, 1 SMT; EAX bits 4:0 the shift to the next level's id; EBX bits 15:0
// logical processors at this level; EDX the x2APIC id).
constexpr std::uint32_t kHtt = 1U << 28;
constexpr std::uint32_t kSmtLevel = 1;
// AMD APM vol. 3, appendix E: 0x80000001 ECX bit 22 (topology extensions);
// 0x80000008 ECX bits 7:0 (NC: logical processors - 1) and 15:12
// (ApicIdCoreIdSize); 0x8000001E EAX (extended APIC id), EBX bits 15:8
// (threads per compute unit - 1).
constexpr std::uint32_t kTopologyExtensions = 1U << 22;

// The bits an id needs to tell `count` things apart.
std::uint32_t WidthFor(std::uint32_t count) {
  return count <= 1 ? 0 : static_cast<std::uint32_t>(std::bit_width(count - 1));
}

// The id split at the two shifts: threads below smt_shift, cores below package_shift.
ProcessorPlace Split(std::uint32_t apic_id, std::uint32_t smt_shift, std::uint32_t package_shift) {
  ProcessorPlace place;
  place.apic_id = apic_id;
  place.thread = apic_id & ((1U << smt_shift) - 1);
  place.core = (apic_id & ((1U << package_shift) - 1)) >> smt_shift;
  place.package = apic_id >> package_shift;
  return place;
}

std::optional<ProcessorPlace> ExtendedTopology(const RegisterView& cpuid, std::uint32_t leaf) {
  if (!Offers(cpuid, leaf) || BitsOf(cpuid(leaf, 0).ebx, 0, 16) == 0) return std::nullopt;
  std::uint32_t smt_shift = 0, package_shift = 0, threads_per_core = 1, logical = 1;
  // The levels come in order, SMT first; the last one's shift leads to the package.
  for (std::uint32_t subleaf = 0; subleaf < 32; ++subleaf) {
    const platform::CpuidRegisters level = cpuid(leaf, subleaf);
    const std::uint32_t type = BitsOf(level.ecx, 8, 8);
    if (type == 0) break;
    package_shift = BitsOf(level.eax, 0, 5);
    logical = std::max(1U, BitsOf(level.ebx, 0, 16));
    if (type == kSmtLevel) {
      smt_shift = package_shift;
      threads_per_core = logical;
    }
  }
  ProcessorPlace place = Split(cpuid(leaf, 0).edx, smt_shift, package_shift);
  place.logical_per_package = logical;
  place.cores_per_package = std::max(1U, logical / threads_per_core);
  return place;
}

// AMD and Hygon from family 0Fh on: 0x80000008 counts the package's logical
// processors; from family 17h the threads of a core come from 0x8000001E. The
// compute units of families 15h and 16h pair whole cores, not threads (each
// has its own integer unit and level-1 data cache), so they count as cores.
std::optional<ProcessorPlace> AmdTopology(const RegisterView& cpuid, std::uint32_t family) {
  if (family < 0xF || !Offers(cpuid, 0x80000008)) return std::nullopt;
  const std::uint32_t counts = cpuid(0x80000008, 0).ecx;
  const std::uint32_t logical = BitsOf(counts, 0, 8) + 1;
  std::uint32_t package_shift = BitsOf(counts, 12, 4);
  if (package_shift == 0) package_shift = WidthFor(logical);
  const bool extensions = Offers(cpuid, 0x8000001E) && (cpuid(0x80000001, 0).ecx & kTopologyExtensions) != 0;
  std::uint32_t threads_per_core = 1;
  std::uint32_t apic_id = BitsOf(cpuid(1, 0).ebx, 24, 8);
  if (extensions) {
    const platform::CpuidRegisters ids = cpuid(0x8000001E, 0);
    if (family >= 0x17) threads_per_core = BitsOf(ids.ebx, 8, 8) + 1;
    apic_id = ids.eax;
  }
  ProcessorPlace place = Split(apic_id, WidthFor(threads_per_core), package_shift);
  place.logical_per_package = logical;
  place.cores_per_package = std::max(1U, logical / threads_per_core);
  return place;
}

// Leaf 1 and leaf 4, the way processors before the topology leaves state it.
ProcessorPlace LegacyTopology(const RegisterView& cpuid) {
  const platform::CpuidRegisters leaf1 = cpuid(1, 0);
  const std::uint32_t logical = (leaf1.edx & kHtt) != 0 ? std::max(1U, BitsOf(leaf1.ebx, 16, 8)) : 1;
  const std::uint32_t cores = Offers(cpuid, 4) && BitsOf(cpuid(4, 0).eax, 0, 5) != 0
                                  ? std::min(logical, BitsOf(cpuid(4, 0).eax, 26, 6) + 1)
                                  : 1;
  const std::uint32_t threads_per_core = std::max(1U, logical / cores);
  const std::uint32_t smt_shift = WidthFor(threads_per_core);
  ProcessorPlace place = Split(BitsOf(leaf1.ebx, 24, 8), smt_shift, smt_shift + WidthFor(cores));
  place.logical_per_package = logical;
  place.cores_per_package = cores;
  return place;
}

}  // namespace

ProcessorPlace PlaceOf(const RegisterView& cpuid) {
  if (cpuid(0, 0).eax < 1) return {};
  if (auto place = ExtendedTopology(cpuid, 0x1F)) return *place;
  if (auto place = ExtendedTopology(cpuid, 0xB)) return *place;
  const std::string vendor = VendorStringOf(cpuid);
  if (vendor == "AuthenticAMD" || vendor == "HygonGenuine") {
    if (auto place = AmdTopology(cpuid, DisplaySignatureOf(cpuid).family)) return *place;
  }
  return LegacyTopology(cpuid);
}

}  // namespace divir
