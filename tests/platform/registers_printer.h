#pragma once
// Lets GoogleTest show CPUID registers in failure messages as the dumps write them.

#include <cstdio>
#include <ostream>

#include "platform/machine.h"

namespace platform {

inline void PrintTo(const CpuidRegisters& r, std::ostream* out) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%08X-%08X-%08X", r.eax, r.ebx, r.ecx, r.edx);
  *out << text;
}

}  // namespace platform
