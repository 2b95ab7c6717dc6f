#pragma once
// The name every lookup falls back on when its tables have no entry: the
// vendor's short name (it ends in a blank) followed by the signature text,
// such as "Unknown x86 Family 6 Model 8 Stepping 3".

#include <string>

#include "cpu/core/levels.h"
#include "cpu/core/vendor.h"

namespace divir {

std::string FallbackName(CpuVendorId vendor, const IProcessorSignature& signature);

}  // namespace divir
