#pragma once
// A machine's CPUID read whole into the record that a simulated machine
// replays: every leaf of every range the processor offers, and every
// sub-leaf of the leaves whose answers depend on ECX.

#include "platform/machine.h"
#include "platform/simulated/cpuid_dump.h"

namespace platform {

// Every leaf and sub-leaf of the processor the calling thread runs on: the
// standard range up to leaf 0's highest, the hypervisor range when leaf 1
// says a hypervisor is present, the extended range, and the Transmeta and
// Centaur ranges when they answer; at most 256 leaves a range.
RecordedProcessor ReadEveryLeaf(Machine& machine);

// ReadEveryLeaf on each of the machine's processors in turn, the calling
// thread pinned once to each; its affinity is restored afterwards. Where the
// system cannot pin, every processor reads as the one the thread runs on, as
// the library then sees them.
CpuidDump ReadEveryProcessor(Machine& machine);

}  // namespace platform
