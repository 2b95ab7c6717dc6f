#include "cpu/naming/signature_facts.h"

#include "cpu/naming/brand_string.h"

namespace divir {
namespace {

void AppendChars(std::string& text, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) text += static_cast<char>((value >> shift) & 0xFFU);
}

unsigned Bits(std::uint32_t value, int low, int count) { return (value >> low) & ((1U << count) - 1U); }

}  // namespace

SignatureFacts SignatureFactsOf(const RegisterView& cpuid) {
  SignatureFacts facts;
  const platform::CpuidRegisters leaf0 = cpuid(0, 0);
  AppendChars(facts.vendor, leaf0.ebx);
  AppendChars(facts.vendor, leaf0.edx);
  AppendChars(facts.vendor, leaf0.ecx);
  if (leaf0.eax >= 1) {
    // Intel's manual, volume 2, CPUID leaf 1: the extended family adds to a
    // family field of 15, and the extended model extends the model field
    // from family 6 up, as Linux reads it for every vendor (x86_model() in
    // arch/x86/lib/cpu.c: Zhaoxin's family 7 has extended models, AMD's
    // family 6 keeps them zero).
    const std::uint32_t eax = cpuid(1, 0).eax;
    const unsigned family = Bits(eax, 8, 4);
    const unsigned model = Bits(eax, 4, 4);
    facts.family = family == 15 ? family + Bits(eax, 20, 8) : family;
    facts.model = family >= 6 ? (Bits(eax, 16, 4) << 4) | model : model;
    facts.stepping = Bits(eax, 0, 4);
  }
  if (Offers(cpuid, 0x80000004U)) {
    std::string brand;
    for (std::uint32_t leaf = 0x80000002U; leaf <= 0x80000004U; ++leaf) {
      const platform::CpuidRegisters r = cpuid(leaf, 0);
      for (const std::uint32_t value : {r.eax, r.ebx, r.ecx, r.edx}) AppendChars(brand, value);
    }
    facts.brand = TrimBrandString(brand.substr(0, brand.find('\0')));
  }
  return facts;
}

}  // namespace divir
