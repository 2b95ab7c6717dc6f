#pragma once
// What the clock readers take from /proc/cpuinfo: two lines of the first
// processor's block, read no further than the blank line that ends it.

#include <istream>
#include <string>

namespace platform::linux_clocks {

// Each value as the kernel writes it after the colon (its leading blank kept);
// empty where the first block has no such line.
struct FirstProcessorLines {
  std::string flags;
  std::string cpu_mhz;
};

FirstProcessorLines ReadFirstProcessorLines(std::istream& cpuinfo);

}  // namespace platform::linux_clocks
