#pragma once
// Every feature flag a processor's CPUID bits define, named as Linux names
// it in /proc/cpuinfo, so that a report reads beside `lscpu` and
// `grep flags /proc/cpuinfo` word for word.

#include <string>
#include <vector>

#include "cpu/core/register_view.h"

namespace divir {

// The flags that leaves 1, 6, 7 (every sub-leaf), 0xD (sub-leaf 1), 0x14,
// 0x19, 0x24, 0x80000001, 0x80000007, 0x80000008, 0x8000001F and 0x80000021
// define and the processor sets, sorted. A leaf above its range's highest is
// not read; a bit Linux gives no name, or hides from /proc/cpuinfo, has none
// here either; a bit whose meaning depends on the vendor is read as Linux
// reads it on that vendor. The operating system's own bits, OSXSAVE (which
// Linux hides) and OSPKE (which it shows), are left to OsEnabledStateOf.
std::vector<std::string> LinuxFlags(const RegisterView& cpuid);

}  // namespace divir
