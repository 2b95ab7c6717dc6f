#include "platform/win32/win32_clock_readers.h"

#include <windows.h>

namespace platform::win32_clocks {
namespace {

class ThreadCycleTime final : public CycleCounter {
 public:
  explicit ThreadCycleTime(ThreadCycleQuery query) : query_(query) {}
  std::uint64_t Cycles() override {
    unsigned long long cycles = 0;
    if (query_(GetCurrentThread(), &cycles) == 0) return 0;
    return cycles;
  }

 private:
  ThreadCycleQuery query_;
};

}  // namespace

CycleCounterOpening OpenThreadCycleTime(ThreadCycleQuery query) {
  if (query == nullptr) return {nullptr, "QueryThreadCycleTime", "not offered (Windows before Vista)"};
  return {std::make_unique<ThreadCycleTime>(query), "QueryThreadCycleTime", ""};
}

StatedRate RegistryProcessorMhz() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return {std::nullopt, "none: no CentralProcessor\\0 key in the registry"};
  }
  DWORD mhz = 0;
  DWORD size = sizeof mhz;
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&mhz), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_DWORD || mhz == 0) return {std::nullopt, "none: no ~MHz in the registry"};
  return {static_cast<double>(mhz), "the registry's ~MHz"};
}

}  // namespace platform::win32_clocks
