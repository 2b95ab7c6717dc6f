#pragma once
// The instruction-set level a processor offers: the x86-64 psABI's
// microarchitecture levels on a 64-bit processor, the generation of the
// 32-bit instruction set on one without long mode; and, kept apart, what the
// operating system had switched on when the registers were read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cpu/core/register_view.h"

namespace divir {

// "x86-64-v1" to "x86-64-v4" for a processor with long mode, the highest level
// whose every feature the processor offers; "i686", "i586", "i486" or "i386"
// for one without. What the processor offers, whatever the operating system
// enabled: the psABI's OSFXSR and OSXSAVE are read as the processor's FXSR
// and XSAVE, and OsEnabledStateOf tells what the system switched on.
std::string FeatureLevel(const RegisterView& cpuid);
// The same from the processor's Linux flags (LinuxFlags) already read.
std::string FeatureLevelOfFlags(const RegisterView& cpuid, const std::vector<std::string>& flags);

// What CPUID shows of the state the operating system enabled. XCR0 itself is
// not a CPUID answer: neither a recorded dump nor the library's CPUID reads
// carry it (reading it takes XGETBV, which the platform layer does not do).
// What CPUID does carry: OSXSAVE (the operating system set CR4.OSXSAVE),
// OSPKE (it set CR4.PKE), and leaf 0xD sub-leaf 0's EBX, the size of the
// XSAVE area for the components XCR0 enabled when the registers were read,
// beside ECX, the size for every component the processor supports.
struct OsEnabledState {
  bool osxsave = false;  // leaf 1 ECX bit 27
  bool ospke = false;    // leaf 7 sub-leaf 0 ECX bit 4
  // Leaf 0xD sub-leaf 0 EDX:EAX: the XCR0 bits the processor supports; 0
  // without leaf 0xD.
  std::uint64_t supported_components = 0;
  std::uint32_t enabled_area_bytes = 0;    // leaf 0xD sub-leaf 0 EBX
  std::uint32_t supported_area_bytes = 0;  // leaf 0xD sub-leaf 0 ECX
  // Whether the operating system enabled every component the processor
  // supports: OSXSAVE set and the area in use as large as the whole.
  bool AllSupportedEnabled() const;
};

// Nothing when the processor has no XSAVE (leaf 1 ECX bit 26 clear) nor
// protection keys (leaf 7 ECX bit 3), so that nothing is there to enable.
std::optional<OsEnabledState> OsEnabledStateOf(const RegisterView& cpuid);

// The state components of an XCR0 bit mask by the Intel SDM's names for them
// (Vol. 1, 13.1 "XSAVE-Supported Features and State-Component Bitmaps"),
// lower case, in bit order: "x87 sse avx bndregs bndcsr opmask zmm_hi256
// hi16_zmm ..."; a bit the manual does not name as "bitN".
std::string XsaveComponentNames(std::uint64_t components);

// One line for a report, e.g. "OSXSAVE on, XSAVE area in use 2696 of 2696
// bytes (every supported component enabled), supports x87 sse avx pkru,
// OSPKE on; XCR0 not recorded" (OSPKE named only when on), or "nothing to
// enable" for nothing.
std::string OsEnabledText(const std::optional<OsEnabledState>& state);

}  // namespace divir
