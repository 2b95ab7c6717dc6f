#include "cpu/speed/rated_clock.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cpu/core/hypervisor.h"

namespace divir {
namespace {

constexpr std::uint32_t kTscLeaf = 0x15;
constexpr std::uint32_t kFrequencyLeaf = 0x16;
constexpr std::uint32_t kLastBrandLeaf = 0x80000004U;

std::optional<double> Nonzero(std::uint32_t mhz) {
  if (mhz == 0) return std::nullopt;
  return static_cast<double>(mhz);
}

}  // namespace

// The unit and the number before it, read from the end: Intel's brand
// strings end in the rated clock (Intel, "Processor Identification and the
// CPUID Instruction", AP-485, 5.1.3), with or without "@" and a blank before it.
std::optional<double> BrandStringMhz(std::string_view brand) {
  while (!brand.empty() && static_cast<unsigned char>(brand.back()) <= ' ') brand.remove_suffix(1);
  if (brand.size() < 4 || (brand.substr(brand.size() - 2) != "Hz" && brand.substr(brand.size() - 2) != "hz")) {
    return std::nullopt;
  }
  const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(brand[brand.size() - 3])));
  double scale = 0;
  if (unit == 'G') scale = 1000.0;
  else if (unit == 'M') scale = 1.0;
  else if (unit == 'T') scale = 1e6;
  else return std::nullopt;
  std::size_t end = brand.size() - 3;
  if (end > 0 && brand[end - 1] == ' ') --end;
  std::size_t start = end;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(brand[start - 1])) != 0 || brand[start - 1] == '.')) {
    --start;
  }
  if (start == end) return std::nullopt;
  const std::string number(brand.substr(start, end - start));
  char* parsed_to = nullptr;
  const double value = std::strtod(number.c_str(), &parsed_to);
  if (parsed_to != number.c_str() + number.size() || !(value > 0)) return std::nullopt;
  return std::round(value * scale * 1000.0) / 1000.0;
}

std::string BrandStringOf(const RegisterView& cpuid) {
  if (!Offers(cpuid, kLastBrandLeaf)) return {};
  std::string brand;
  for (std::uint32_t leaf = 0x80000002U; leaf <= kLastBrandLeaf; ++leaf) {
    const platform::CpuidRegisters r = cpuid(leaf, 0);
    for (const std::uint32_t word : {r.eax, r.ebx, r.ecx, r.edx}) {
      for (int shift = 0; shift < 32; shift += 8) brand += static_cast<char>((word >> shift) & 0xFFU);
    }
  }
  return brand;
}

// Intel SDM vol. 2A, CPUID leaf 15H: EAX the denominator, EBX the numerator
// of the counter's ratio to the core crystal, ECX the crystal's hertz; a zero
// EBX or ECX is not enumerated.
std::optional<double> Leaf15TscMhz(const RegisterView& cpuid) {
  if (!Offers(cpuid, kTscLeaf)) return std::nullopt;
  const platform::CpuidRegisters r = cpuid(kTscLeaf, 0);
  if (r.eax == 0 || r.ebx == 0 || r.ecx == 0) return std::nullopt;
  const double hz = static_cast<double>(r.ecx) * static_cast<double>(r.ebx) / static_cast<double>(r.eax);
  return std::round(hz / 1e3) / 1e3;
}

// Intel SDM vol. 2A, CPUID leaf 16H: bits 15:0 of EAX the base, of EBX the
// maximum clock in MHz; zero where not enumerated.
std::optional<double> Leaf16BaseMhz(const RegisterView& cpuid) {
  if (!Offers(cpuid, kFrequencyLeaf)) return std::nullopt;
  return Nonzero(cpuid(kFrequencyLeaf, 0).eax & 0xFFFFU);
}

std::optional<double> Leaf16MaxMhz(const RegisterView& cpuid) {
  if (!Offers(cpuid, kFrequencyLeaf)) return std::nullopt;
  return Nonzero(cpuid(kFrequencyLeaf, 0).ebx & 0xFFFFU);
}

std::optional<double> HypervisorTscMhz(const RegisterView& cpuid) {
  const std::optional<Hypervisor> hypervisor = HypervisorOf(cpuid);
  if (!hypervisor || !hypervisor->tsc_khz) return std::nullopt;
  return *hypervisor->tsc_khz / 1000.0;
}

std::optional<RatedClock> RatedClockOf(const RegisterView& cpuid) {
  if (const std::optional<double> brand = BrandStringMhz(BrandStringOf(cpuid))) {
    return RatedClock{*brand, "the brand string"};
  }
  if (const std::optional<double> base = Leaf16BaseMhz(cpuid)) return RatedClock{*base, "CPUID leaf 0x16"};
  return std::nullopt;
}

double PercentOfRated(double mhz, double rated) { return std::round(mhz / rated * 1000.0) / 10.0; }

std::string VirtualMachineMeaning(const std::string& hypervisor) {
  return "in a virtual machine (" + hypervisor +
         "): the time-stamp counter is the host's as the hypervisor presents it, and a core clock measures this "
         "guest's share of a host processor, which may move as other guests come and go";
}

}  // namespace divir
