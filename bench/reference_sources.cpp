/*
 * Collects the time-stamp counter rates, in MHz, that CPUID, the hypervisor and the kernel report.
 * ReportedTscRates hands one vector to FromLeaves and then to FromKernel, and each appends to it,
 * which fixes the order. A CPUID source without a rate still gets an entry with an empty value and
 * a note, while the sysfs file is left out when it cannot be read.
 */
#include "bench/reference_sources.h"

#include <cpuid.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace korvex::bench {
namespace {

struct Registers {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

Registers Cpuid(std::uint32_t leaf) {
  Registers r;
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

void FromLeaves(std::vector<ReportedRate>& rates) {
  const std::uint32_t highest = Cpuid(0).eax;
  if (highest < 0x15) {
    rates.push_back({"CPUID 0x15 (crystal x ratio)", std::nullopt, "not offered (highest leaf below 0x15)"});
  } else {
    const Registers r = Cpuid(0x15);
    if (r.eax == 0 || r.ebx == 0 || r.ecx == 0) {
      rates.push_back({"CPUID 0x15 (crystal x ratio)", std::nullopt, "ratio or crystal not enumerated"});
    } else {
      // ECX is the crystal's rate in Hz and EBX / EAX the ratio: 24000000 x 188 / 2 gives 2256
      // MHz. The cast comes first because the product, 4512000000, does not fit in 32 bits.
      rates.push_back({"CPUID 0x15 (crystal x ratio)",
                       static_cast<double>(r.ecx) * r.ebx / r.eax / 1e6, ""});
    }
  }
  if (highest < 0x16) {
    rates.push_back({"CPUID 0x16 (base frequency)", std::nullopt, "not offered (highest leaf below 0x16)"});
  } else {
    const Registers r = Cpuid(0x16);
    rates.push_back({"CPUID 0x16 (base frequency)", r.eax == 0 ? std::nullopt : std::optional<double>(r.eax),
                     r.eax == 0 ? "zero" : ""});
  }

  // Hypervisors set this bit; without it the leaves from 0x40000000 up carry no meaning.
  const bool hypervisor = ((Cpuid(1).ecx >> 31) & 1U) != 0;
  if (!hypervisor) {
    rates.push_back({"hypervisor leaf 0x40000010", std::nullopt, "no hypervisor"});
    return;
  }
  const Registers h = Cpuid(0x40000000);
  // Twelve characters and a terminating zero. The order is EBX, ECX, EDX, unlike the vendor text
  // of leaf 0.
  char vendor[13] = {};
  std::memcpy(vendor, &h.ebx, 4);
  std::memcpy(vendor + 4, &h.ecx, 4);
  std::memcpy(vendor + 8, &h.edx, 4);
  const std::string who = std::string("hypervisor \"") + vendor + "\"";
  if (h.eax < 0x40000010) {
    rates.push_back({"hypervisor leaf 0x40000010", std::nullopt, who + " offers leaves only to " + std::to_string(h.eax - 0x40000000) + " above 0x40000000"});
  } else {
    const Registers t = Cpuid(0x40000010);
    // EAX is in kHz: 2096018 gives 2096.018 MHz.
    rates.push_back({"hypervisor leaf 0x40000010", t.eax == 0 ? std::nullopt : std::optional<double>(t.eax / 1000.0), who});
  }
}

// The kernel's own calibration lines, "tsc: Detected 2096.018 MHz processor"
// and "tsc: Refined TSC clocksource calibration: 2096.060 MHz", from its log.
void FromKernel(std::vector<ReportedRate>& rates) {
  // Non-blocking, so that reading past the last record fails and ends the loop instead of waiting
  // for a new one.
  const int log = open("/dev/kmsg", O_RDONLY | O_NONBLOCK);
  if (log < 0) {
    rates.push_back({"kernel calibration (/dev/kmsg)", std::nullopt, "not readable"});
    return;
  }
  bool found = false;
  char record[8192];
  for (;;) {
    const ssize_t n = read(log, record, sizeof record - 1);
    if (n < 0) {
      if (errno == EPIPE) continue;  // a record was overwritten while reading
      break;
    }
    record[n] = '\0';
    // The message follows the first semicolon; priority, sequence number and time stand before it.
    const char* text = std::strchr(record, ';');
    if (text == nullptr) continue;
    for (const char* marker : {"tsc: Detected ", "tsc: Refined TSC clocksource calibration: "}) {
      const char* at = std::strstr(text, marker);
      if (at == nullptr) continue;
      // strtod stops at the first character that is not part of the number, so the unit after it
      // does no harm.
      rates.push_back({std::string("kernel: ") + marker + "...", std::strtod(at + std::strlen(marker), nullptr), ""});
      found = true;
    }
  }
  close(log);
  if (!found) rates.push_back({"kernel calibration (/dev/kmsg)", std::nullopt, "no tsc calibration line kept"});
  std::ifstream khz("/sys/devices/system/cpu/cpu0/tsc_freq_khz");
  double value = 0;
  if (khz >> value) rates.push_back({"sysfs tsc_freq_khz", value / 1000.0, ""});
}

}  // namespace

std::vector<ReportedRate> ReportedTscRates() {
  std::vector<ReportedRate> rates;
  FromLeaves(rates);
  FromKernel(rates);
  return rates;
}

}  // namespace korvex::bench
