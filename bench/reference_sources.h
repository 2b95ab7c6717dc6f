#pragma once
// What the processor, the hypervisor and the kernel say the time-stamp
// counter's rate is, where they say it: cross-checks of the measured reference.

#include <optional>
#include <string>
#include <vector>

namespace korvex::bench {

struct ReportedRate {
  std::string source;         // e.g. "CPUID 0x15 (crystal x ratio)"
  std::optional<double> mhz;  // nothing: the source exists but gives no rate
  std::string note;           // why not, or what else it said
};

// Every source this machine offers, in a fixed order; absent ones say so.
std::vector<ReportedRate> ReportedTscRates();

}  // namespace korvex::bench
