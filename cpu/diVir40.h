#pragma once
// diVir40, the processor identification library: everything a caller needs.
// Start with divir::GlobalCpu().Processors(index) and its getters.

#include "cpuid.h"
#include "levels.h"
#include "library.h"
#include "object.h"
#include "speed.h"
#include "text_format.h"
#include "values.h"
#include "vendor.h"
