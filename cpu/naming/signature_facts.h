#pragma once
// A processor's identity as the microarchitecture table asks for it, read
// from its registers.

#include "cpu/core/register_view.h"
#include "cpu/naming/microarchitecture.h"

namespace divir {

// Leaf 0's vendor string, leaf 1's family, model and stepping combined with
// their extensions, and the brand string of leaves 0x80000002 to 0x80000004
// (blanks at either end dropped; empty where the processor has none).
SignatureFacts SignatureFactsOf(const RegisterView& cpuid);

}  // namespace divir
