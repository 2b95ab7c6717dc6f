#pragma once
// A processor's registers written down by leaf and sub-leaf, and the view
// the decoders read them through: what the table of a decoder's test holds.

#include <cstdint>
#include <map>
#include <utility>

#include "cpu/core/register_view.h"

namespace korvex::test {

using RegisterMap = std::map<std::pair<std::uint32_t, std::uint32_t>, platform::CpuidRegisters>;

// A leaf or sub-leaf not written down reads as four zeros.
inline divir::RegisterView ViewOf(RegisterMap registers) {
  return [registers = std::move(registers)](std::uint32_t leaf, std::uint32_t subleaf) {
    const auto found = registers.find({leaf, subleaf});
    return found == registers.end() ? platform::CpuidRegisters{} : found->second;
  };
}

}  // namespace korvex::test
