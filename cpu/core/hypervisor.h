#pragma once
// The hypervisor a processor runs under, as CPUID tells it: leaf 1 ECX bit 31
// says one is present, leaf 0x40000000 names it, and leaf 0x40000010, where
// the hypervisor offers it, gives the rates of the counter and the bus it
// presents to its guests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cpu/core/register_view.h"

namespace divir {

struct Hypervisor {
  // The twelve characters of leaf 0x40000000's EBX, ECX and EDX, trailing
  // NULs dropped: "KVMKVMKVM", "Microsoft Hv", "VMwareVMware", ...
  std::string vendor;
  // The name people know it by ("KVM", "Hyper-V", ...); the vendor string
  // itself for one this library does not know.
  std::string name;
  std::optional<std::uint32_t> tsc_khz;  // leaf 0x40000010 EAX
  std::optional<std::uint32_t> bus_khz;  // leaf 0x40000010 EBX
};

// Nothing when leaf 1 does not say a hypervisor is present.
std::optional<Hypervisor> HypervisorOf(const RegisterView& cpuid);

// The name of a hypervisor by its vendor string.
std::string HypervisorName(std::string_view vendor);

}  // namespace divir
