#pragma once
// The CPUID answers of one processor by leaf and sub-leaf, as the decoders of
// today's facts (topology, caches, flags, hypervisor, core type) read them:
// plain functions of register values, so that a test hands them the
// registers of a real processor and the library hands them a processor.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine.h"

namespace divir {

// CPUID with EAX = leaf and ECX = subleaf on one processor.
using RegisterView = std::function<platform::CpuidRegisters(std::uint32_t leaf, std::uint32_t subleaf)>;

// The view of one of the library's processors: a read runs CPUID there, the
// caller pinned to it for the read as every other question pins it, the
// first time the view is asked for that leaf and sub-leaf; it answers again
// from what it read. A library object makes its view when it is made.
RegisterView ProcessorRegisters(std::uint8_t processor);

// The highest leaf of the range `base` starts (0, 0x40000000, 0x80000000, ...),
// or nothing when the processor answers below the range, as one without it does.
std::uint32_t HighestLeafOf(const RegisterView& cpuid, std::uint32_t base);
// Whether the view's processor answers `leaf`: it lies within its range.
bool Offers(const RegisterView& cpuid, std::uint32_t leaf);

// The twelve characters of leaf 0's EBX, EDX and ECX ("GenuineIntel", ...).
std::string VendorStringOf(const RegisterView& cpuid);
std::string VendorStringOf(const platform::CpuidRegisters& leaf0);

// Leaf 1 EAX read as the vendors' manuals combine it: the family with the
// extended family added when the family field is 0xF, the model with the
// extended model above it from family 6 up (Intel SDM Vol. 2A, CPUID,
// "Processor Version Information"; AMD APM Vol. 3, CPUID Fn0000_0001_EAX).
struct DisplaySignature {
  std::uint32_t family = 0;
  std::uint32_t model = 0;
  std::uint32_t stepping = 0;
};
DisplaySignature DisplaySignatureOf(const RegisterView& cpuid);

}  // namespace divir
