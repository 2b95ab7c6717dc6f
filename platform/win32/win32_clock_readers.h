#pragma once
// What Windows offers beside the addition chain for a processor's clock: the
// calling thread's cycle time and the processor's rate in the registry.

#include "platform/machine.h"

namespace platform::win32_clocks {

// Cycles through `query` (QueryThreadCycleTime, looked up by name: Windows
// Vista and later); "not offered" without it.
using ThreadCycleQuery = int(__stdcall*)(void* thread, unsigned long long* cycles);
CycleCounterOpening OpenThreadCycleTime(ThreadCycleQuery query);
// HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System\CentralProcessor\0, "~MHz".
StatedRate RegistryProcessorMhz();

}  // namespace platform::win32_clocks
