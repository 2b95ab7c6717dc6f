#pragma once
// The kind of core a processor is on a hybrid design: Intel's leaf 0x1A, or
// AMD's leaf 0x80000026 on a heterogeneous one. Every other processor is of
// the one general kind.

#include <string_view>

#include "cpu/core/register_view.h"

namespace divir {

enum class CoreType { General, Performance, Efficiency, LowPowerEfficiency };

// "general", "performance", "efficiency", "low-power efficiency".
std::string_view CoreTypeText(CoreType type);

CoreType CoreTypeOf(const RegisterView& cpuid);

}  // namespace divir
