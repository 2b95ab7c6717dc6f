#pragma once
// diVir40, the processor identification library: everything a caller needs.
// Start with divir::GlobalCpu().Processors(index) and its getters.

#include "cache_detect.h"
#include "cpu_feature.h"
#include "cpuid.h"
#include "levels.h"
#include "library.h"
#include "object.h"
#include "processor_cache.h"
#include "processor_errata.h"
#include "processor_features.h"
#include "processor_name.h"
#include "processor_serial.h"
#include "processor_usage.h"
#include "speed.h"
#include "text_format.h"
#include "values.h"
#include "vendor.h"
