#pragma once
// diVir40, the processor identification library: everything a caller needs.
// Start with divir::GlobalCpu().Processors(index) and its getters.

#include "cpu/cache/cache_detect.h"
#include "cpu/features/cpu_feature.h"
#include "cpu/core/core_clock.h"
#include "cpu/core/core_type.h"
#include "cpu/core/cpuid.h"
#include "cpu/core/hypervisor.h"
#include "cpu/core/levels.h"
#include "cpu/library/library.h"
#include "cpu/core/object.h"
#include "cpu/core/register_view.h"
#include "cpu/cache/processor_cache.h"
#include "cpu/features/processor_errata.h"
#include "cpu/features/processor_features.h"
#include "cpu/naming/processor_name.h"
#include "cpu/features/processor_serial.h"
#include "cpu/features/processor_usage.h"
#include "cpu/speed/speed.h"
#include "cpu/core/text_format.h"
#include "cpu/core/values.h"
#include "cpu/core/vendor.h"
