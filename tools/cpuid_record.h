#pragma once
// The machine's CPUID as a dump that the dump reader reads back: one
// "------[ Logical CPU #N ]------" section per processor, each leaf as
// "CPUID LLLLLLLL: EAX-EBX-ECX-EDX", read through the library pinned to N.

#include <ostream>

namespace korvex::report {

// Every processor the library can name, the leaves of each range it offers:
// 0 to the highest standard leaf, 0x80000000 to the highest extended leaf and
// the Transmeta range when present, at most 256 leaves a range. A leaf the library
// judges unsupported (an extended leaf above 0x80000008, say) reads as zeros
// through it and is left out, so the record never claims what was not read.
void WriteCpuidRecord(std::ostream& out);

}  // namespace korvex::report
