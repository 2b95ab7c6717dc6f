#include "cpu/core/register_view.h"

#include "cpu/core/bit_field.h"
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

std::string VendorStringOf(const RegisterView& cpuid) {
  const platform::CpuidRegisters leaf0 = cpuid(0, 0);
  std::string vendor;
  for (const std::uint32_t word : {leaf0.ebx, leaf0.edx, leaf0.ecx}) {
    for (unsigned shift = 0; shift < 32; shift += 8) vendor += static_cast<char>(BitsOf(word, shift, 8));
  }
  return vendor;
}

SignatureFields SignatureOf(const RegisterView& cpuid) {
  const std::uint32_t eax = cpuid(1, 0).eax;
  const std::uint32_t family = BitsOf(eax, 8, 4);
  const std::uint32_t model = BitsOf(eax, 4, 4);
  const bool extended_model = family == 0xF || family == 0x6;
  return {family == 0xF ? family + BitsOf(eax, 20, 8) : family,
          extended_model ? model + (BitsOf(eax, 16, 4) << 4) : model, BitsOf(eax, 0, 4)};
}

}  // namespace divir
