#pragma once
// The register views the tests hand the decoders of today's facts: a table
// of real registers by leaf and sub-leaf, or one processor of a recorded dump.

#include <cstdint>
#include <map>
#include <utility>

#include "cpu/core/register_view.h"
#include "platform/simulated/cpuid_dump.h"

namespace korvex::test {

using RegisterMap = std::map<std::pair<std::uint32_t, std::uint32_t>, platform::CpuidRegisters>;

// Zeros for any leaf and sub-leaf the map lacks.
inline divir::RegisterView ViewOfRegisters(RegisterMap registers) {
  return [registers = std::move(registers)](std::uint32_t leaf, std::uint32_t subleaf) {
    const auto found = registers.find({leaf, subleaf});
    return found == registers.end() ? platform::CpuidRegisters{} : found->second;
  };
}

// The processor must outlive the view.
inline divir::RegisterView ViewOfRecorded(const platform::RecordedProcessor& processor) {
  return [&processor](std::uint32_t leaf, std::uint32_t subleaf) { return processor.Answer(leaf, subleaf); };
}

}  // namespace korvex::test
