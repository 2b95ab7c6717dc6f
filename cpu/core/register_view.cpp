#include "cpu/core/register_view.h"

#include <memory>
#include <vector>

#include "cpu/core/bit_field.h"
#include "cpu/core/cpuid.h"

namespace divir {

RegisterView ProcessorRegisters(std::uint8_t processor) {
  // A decoder asks for leaf 0 and the range leaves again and again; each
  // view runs each leaf once (under a hypervisor every CPUID costs an exit).
  // A few dozen answers at most, in a list searched from the front: cheaper
  // than a tree node for each.
  struct Answer {
    std::uint32_t leaf;
    std::uint32_t subleaf;
    platform::CpuidRegisters registers;
  };
  auto answers = std::make_shared<std::vector<Answer>>();
  return [processor, answers](std::uint32_t leaf, std::uint32_t subleaf) {
    for (const Answer& answer : *answers) {
      if (answer.leaf == leaf && answer.subleaf == subleaf) return answer.registers;
    }
    const TCpuAffinity pin(processor);
    answers->push_back({leaf, subleaf, platform::CurrentMachine().CpuidSubleaf(leaf, subleaf)});
    return answers->back().registers;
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

std::string VendorStringOf(const RegisterView& cpuid) { return VendorStringOf(cpuid(0, 0)); }

std::string VendorStringOf(const platform::CpuidRegisters& leaf0) {
  std::string vendor;
  for (const std::uint32_t word : {leaf0.ebx, leaf0.edx, leaf0.ecx}) {
    for (unsigned shift = 0; shift < 32; shift += 8) vendor += static_cast<char>(BitsOf(word, shift, 8));
  }
  return vendor;
}

DisplaySignature DisplaySignatureOf(const RegisterView& cpuid) {
  if (!Offers(cpuid, 1)) return {};
  const std::uint32_t version = cpuid(1, 0).eax;
  DisplaySignature signature;
  signature.family = BitsOf(version, 8, 4);
  signature.model = BitsOf(version, 4, 4);
  signature.stepping = BitsOf(version, 0, 4);
  if (signature.family >= 6) signature.model += BitsOf(version, 16, 4) << 4;
  if (signature.family == 0xF) signature.family += BitsOf(version, 20, 8);
  return signature;
}

}  // namespace divir
