#pragma once
// The second way to a core's clock, where the machine has one: its cycles
// counted by the hardware, to check the addition chain against.

#include <cstdint>
#include <memory>
#include <string>

#include "cpu/core/core_clock.h"
#include "platform/machine.h"

namespace divir {

struct SecondMethod {
  std::unique_ptr<WindowCounter> counter;  // nothing when the machine has neither
  std::string method;                      // which counter, or why there is none
};

// For the calling thread, pinned to `processor`: the machine's cycles
// counter of the thread, else the processor's APERF/MPERF where CPUID leaf 6
// offers them (ECX bit 0) and the machine lets them be read.
SecondMethod OpenSecondMethod(platform::Machine& machine, std::uint32_t processor);

}  // namespace divir
