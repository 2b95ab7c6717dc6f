#pragma once
// The machine's CPUID as a dump that the dump reader reads back: one
// "------[ Logical CPU #N ]------" section per processor, each leaf as
// "CPUID LLLLLLLL: EAX-EBX-ECX-EDX" and each higher sub-leaf of a leaf as a
// line of its own marked "[SL NN]", read with the thread pinned to N.

#include <ostream>

namespace korvex::report {

// Every processor of the machine chosen now, every leaf of each range it
// offers (standard, hypervisor, extended, Transmeta, Centaur; at most 256 a
// range) and every sub-leaf of the leaves that have them.
void WriteCpuidRecord(std::ostream& out);

}  // namespace korvex::report
