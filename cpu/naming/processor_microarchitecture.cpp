/*
 * Looks the processor up once, at construction; without CPUID leaf 1 there is no signature and
 * Value stays empty.
 */
#include "cpu/naming/processor_microarchitecture.h"

#include "cpu/naming/signature_facts.h"

namespace divir {

TProcessorMicroarchitecture::TProcessorMicroarchitecture(std::uint8_t processor) {
  const RegisterView cpuid = ProcessorRegisters(processor);
  if (cpuid(0, 0).eax >= 1) value_ = MicroarchitectureOf(SignatureFactsOf(cpuid));
}

}  // namespace divir
