/*
 * Writes the CPUID leaves of each addressable processor as dump text, one section per processor
 * and one line per supported leaf. The work narrows from processor to range to leaf, and the
 * library is asked about each leaf before it is run.
 */
#include "tools/cpuid_record.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "cpu/diVir40.h"
#include "tools/report_facts.h"

namespace korvex::report {
namespace {

// No processor has more than 256 leaves in a range; the bound keeps a dump
// that claims billions of them from writing billions of lines.
constexpr std::uint32_t kMostLeavesRecorded = 0x100;

void WriteLeaf(std::ostream& out, std::uint8_t processor, std::uint32_t leaf) {
  // An unsupported leaf gets no line, so the numbers in a section can have gaps.
  if (!divir::IsCpuidLeafSupported(processor, leaf)) return;
  const auto cpuid = divir::RunCpuid(processor, leaf);
  // A line takes 52 characters and the closing NUL.
  char line[64];
  std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X\n", leaf, cpuid->Eax()->Value(),
                cpuid->Ebx()->Value(), cpuid->Ecx()->Value(), cpuid->Edx()->Value());
  out << line;
}

void WriteRange(std::ostream& out, std::uint8_t processor, divir::CpuidRange range,
                const divir::Ref<divir::ICpuidInformation>& information) {
  if (!information->Supported()->Value()) return;
  const std::uint32_t base = divir::BaseLeafOf(range);
  const std::uint32_t highest = information->HighestLeaf()->Value();
  // The difference is capped before the 1 is added, so a highest leaf of FFFFFFFF over base 0
  // gives 256 instead of wrapping to 0. A highest leaf of 2 over base 0 gives 3.
  const std::uint32_t count = std::min(highest - base, kMostLeavesRecorded - 1) + 1;
  for (std::uint32_t offset = 0; offset < count; ++offset) WriteLeaf(out, processor, base + offset);
}

void WriteProcessor(std::ostream& out, std::uint8_t processor) {
  // Without the cast the stream would print the 8-bit number as a character.
  out << "------[ Logical CPU #" << static_cast<unsigned>(processor) << " ]------\n";
  const auto cpuid = divir::GlobalCpu().Processors(processor)->Cpuid();
  WriteRange(out, processor, divir::CpuidRange::Standard, cpuid->Standard());
  WriteRange(out, processor, divir::CpuidRange::Extended, cpuid->Extended());
  WriteRange(out, processor, divir::CpuidRange::Transmeta, cpuid->Transmeta());
}

}  // namespace

void WriteCpuidRecord(std::ostream& out) {
  for (std::uint32_t processor = 0; processor < AddressableProcessors(); ++processor) {
    WriteProcessor(out, static_cast<std::uint8_t>(processor));
  }
}

}  // namespace korvex::report
