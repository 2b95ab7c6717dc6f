// libFuzzer entry for the CPUID dump reader: whatever the bytes, it reads
// whole processors or throws a one-line CpuidDumpError, and nothing else
// (no crash, no other exception, no sanitizer finding).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/simulated/cpuid_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const platform::CpuidDump dump = platform::ParseCpuidDump(text, "fuzz.txt");
    if (dump.processors.empty()) std::abort();
    for (const auto& processor : dump.processors) {
      if (processor.leaves.empty()) std::abort();
    }
  } catch (const platform::CpuidDumpError& error) {
    if (std::string_view(error.what()).find('\n') != std::string_view::npos) std::abort();
  }
  return 0;
}
