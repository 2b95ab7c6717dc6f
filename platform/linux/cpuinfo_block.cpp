#include "platform/linux/cpuinfo_block.h"

#include <optional>
#include <string_view>

namespace platform::linux_clocks {

FirstProcessorLines ReadFirstProcessorLines(std::istream& cpuinfo) {
  std::optional<std::string> flags;
  std::optional<std::string> cpu_mhz;
  std::string line;
  // A line's name is what stands before its first colon, without the blanks
  // and tabs that align the colons; the first line of a name counts.
  while (!(flags && cpu_mhz) && std::getline(cpuinfo, line) && !line.empty()) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string_view name(line.data(), colon);
    name = name.substr(0, name.find_last_not_of(" \t") + 1);
    if (name == "flags" && !flags) flags = line.substr(colon + 1);
    if (name == "cpu MHz" && !cpu_mhz) cpu_mhz = line.substr(colon + 1);
  }
  return {flags.value_or(""), cpu_mhz.value_or("")};
}

}  // namespace platform::linux_clocks
