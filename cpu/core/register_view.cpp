#include "cpu/core/register_view.h"

#include "cpu/core/cpuid.h"

namespace divir {

RegisterView ProcessorRegisters(std::uint8_t processor) {
  return [processor](std::uint32_t leaf, std::uint32_t subleaf) {
    const Ref<ICpuAffinity> pin = Make<TCpuAffinity>(processor);
    return platform::CurrentMachine().CpuidSubleaf(leaf, subleaf);
  };
}

std::uint32_t HighestLeafOf(const RegisterView& cpuid, std::uint32_t base) {
  const std::uint32_t highest = cpuid(base, 0).eax;
  return highest >= base ? highest : 0;
}

bool Offers(const RegisterView& cpuid, std::uint32_t leaf) {
  const std::uint32_t base = leaf & 0xFFFF0000U;
  const std::uint32_t highest = HighestLeafOf(cpuid, base);
  return leaf <= highest && (base == 0 || highest != 0);
}

}  // namespace divir
