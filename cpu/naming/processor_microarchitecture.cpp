#include "cpu/naming/processor_microarchitecture.h"

#include "cpu/core/bit_field.h"

namespace divir {

std::string BrandStringOf(const RegisterView& cpuid) {
  if (!Offers(cpuid, 0x80000004)) return {};
  std::string brand;
  for (std::uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
    const platform::CpuidRegisters registers = cpuid(leaf, 0);
    for (const std::uint32_t word : {registers.eax, registers.ebx, registers.ecx, registers.edx}) {
      for (unsigned shift = 0; shift < 32; shift += 8) brand += static_cast<char>(BitsOf(word, shift, 8));
    }
  }
  brand.resize(brand.find('\0') == std::string::npos ? brand.size() : brand.find('\0'));
  const auto first = brand.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return brand.substr(first, brand.find_last_not_of(' ') - first + 1);
}

TProcessorMicroarchitecture::TProcessorMicroarchitecture(std::uint8_t processor) {
  const RegisterView cpuid = ProcessorRegisters(processor);
  if (cpuid(0, 0).eax < 1) return;
  const DisplaySignature signature = DisplaySignatureOf(cpuid);
  SignatureFacts facts;
  facts.vendor = VendorStringOf(cpuid);
  facts.family = signature.family;
  facts.model = signature.model;
  facts.stepping = signature.stepping;
  facts.brand = BrandStringOf(cpuid);
  value_ = MicroarchitectureOf(facts);
}

}  // namespace divir
