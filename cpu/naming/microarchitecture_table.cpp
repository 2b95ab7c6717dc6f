#include "cpu/naming/microarchitecture_table.h"

#include <array>

namespace divir {
namespace {

using enum Maker;

constexpr std::array kRows = std::to_array<MicroarchitectureRow>({
    // Intel 64 and IA-32 Architectures Software Developer's Manual, volume 4,
    // table 2-1 (signatures); Linux arch/x86/include/asm/intel-family.h.
    {Intel, 6, 0x3C, "Haswell", "Haswell", "22 nm", "i#-4###@"},
});

}  // namespace

std::span<const MicroarchitectureRow> MicroarchitectureRows() { return kRows; }

}  // namespace divir
