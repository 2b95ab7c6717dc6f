/*
 * Hands a reading of the current machine's processors to the dump writer.
 */
#include "tools/cpuid_record.h"

#include "platform/simulated/cpuid_reading.h"

namespace korvex::report {

void WriteCpuidRecord(std::ostream& out) {
  platform::WriteCpuidDump(out, platform::ReadEveryProcessor(platform::CurrentMachine()));
}

}  // namespace korvex::report
