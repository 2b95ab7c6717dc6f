#pragma once
// The clock a processor is sold at and the counter's rate as each source
// states it: the brand string ("@ 3.60GHz"), CPUID leaf 0x15 (crystal and
// ratio), leaf 0x16 (base and maximum) and the hypervisor's leaf 0x40000010.
// Plain functions of register values, like the other decoders of today's facts.

#include <optional>
#include <string>
#include <string_view>

#include "cpu/core/register_view.h"

namespace divir {

// The clock a brand string states at its end ("... @ 3.60GHz", "... 2.40GHz",
// "... 733MHz"), in MHz; nothing when it states none.
std::optional<double> BrandStringMhz(std::string_view brand);
// The 48 characters of leaves 0x80000002 to 0x80000004; empty where not offered.
std::string BrandStringOf(const RegisterView& cpuid);

// Leaf 0x15: the crystal's ECX hertz times EBX over EAX, in MHz; nothing
// where the leaf, the ratio or the crystal is not enumerated.
std::optional<double> Leaf15TscMhz(const RegisterView& cpuid);
// Leaf 0x16 EAX and EBX bits 15:0: the base and the maximum clock in MHz.
std::optional<double> Leaf16BaseMhz(const RegisterView& cpuid);
std::optional<double> Leaf16MaxMhz(const RegisterView& cpuid);
// Leaf 0x40000010 EAX in MHz, under a hypervisor that offers it.
std::optional<double> HypervisorTscMhz(const RegisterView& cpuid);

struct RatedClock {
  double mhz = 0;
  std::string source;  // "the brand string" or "CPUID leaf 0x16"
};
// What the box says: the brand string's clock, else leaf 0x16's base.
std::optional<RatedClock> RatedClockOf(const RegisterView& cpuid);

// `mhz` in % of `rated`, one decimal.
double PercentOfRated(double mhz, double rated);

// What a virtual machine means for the clocks, as a sentence after its name.
std::string VirtualMachineMeaning(const std::string& hypervisor);

}  // namespace divir
