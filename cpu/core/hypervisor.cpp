#include "cpu/core/hypervisor.h"

#include <array>
#include <utility>

namespace divir {
namespace {

constexpr std::uint32_t kHypervisorPresent = 1U << 31;  // leaf 1 ECX
constexpr std::uint32_t kHypervisorBase = 0x40000000U;
constexpr std::uint32_t kTimingLeaf = 0x40000010U;

// Vendor strings as each hypervisor documents them: KVM (Linux,
// Documentation/virt/kvm/x86/cpuid.rst), Hyper-V (Microsoft, "Hypervisor Top
// Level Functional Specification", 2.4), VMware (VMware KB 1009458), Xen
// (xen/include/public/arch-x86/cpuid.h), QEMU's TCG and VirtualBox (their
// sources' CPUID signatures), Parallels, ACRN, bhyve and QNX (Linux,
// arch/x86/include/asm/hypervisor.h and the drivers it names).
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kNames = {{
    {"KVMKVMKVM", "KVM"},
    {"Linux KVM Hv", "KVM (Hyper-V interface)"},
    {"Microsoft Hv", "Hyper-V"},
    {"VMwareVMware", "VMware"},
    {"XenVMMXenVMM", "Xen"},
    {"TCGTCGTCGTCG", "QEMU (TCG)"},
    {"VBoxVBoxVBox", "VirtualBox"},
    {" lrpepyh  vr", "Parallels"},
    {"ACRNACRNACRN", "ACRN"},
    {"bhyve bhyve ", "bhyve"},
    {"QNXQVMBSQG", "QNX Hypervisor"},
}};

std::string CharsOf(std::uint32_t word) {
  std::string chars;
  for (int shift = 0; shift < 32; shift += 8) chars += static_cast<char>((word >> shift) & 0xFFU);
  return chars;
}

}  // namespace

std::string HypervisorName(std::string_view vendor) {
  for (const auto& [known, name] : kNames) {
    if (known == vendor) return std::string(name);
  }
  return std::string(vendor);
}

std::optional<Hypervisor> HypervisorOf(const RegisterView& cpuid) {
  if (cpuid(0, 0).eax < 1 || (cpuid(1, 0).ecx & kHypervisorPresent) == 0) return std::nullopt;
  const platform::CpuidRegisters identity = cpuid(kHypervisorBase, 0);
  Hypervisor hypervisor;
  hypervisor.vendor = CharsOf(identity.ebx) + CharsOf(identity.ecx) + CharsOf(identity.edx);
  while (!hypervisor.vendor.empty() && hypervisor.vendor.back() == '\0') hypervisor.vendor.pop_back();
  hypervisor.name = HypervisorName(hypervisor.vendor);
  // The timing leaf (VMware's, which KVM and others offer too: VMware KB
  // 1007020; Linux, arch/x86/kernel/cpu/vmware.c) exists when the highest
  // hypervisor leaf reaches it; a zero there is a rate it does not tell.
  if (identity.eax >= kTimingLeaf && identity.eax < kHypervisorBase + 0x100) {
    const platform::CpuidRegisters timing = cpuid(kTimingLeaf, 0);
    if (timing.eax != 0) hypervisor.tsc_khz = timing.eax;
    if (timing.ebx != 0) hypervisor.bus_khz = timing.ebx;
  }
  return hypervisor;
}

}  // namespace divir
