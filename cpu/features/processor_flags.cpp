/*
 * Derives names, level and operating-system state from one register view; the level needs the
 * names filled first.
 */
#include "cpu/features/processor_flags.h"

#include "cpu/features/linux_flags.h"

namespace divir {

TProcessorFlags::TProcessorFlags(std::uint8_t processor) {
  const RegisterView cpuid = ProcessorRegisters(processor);
  names_ = LinuxFlags(cpuid);
  level_ = FeatureLevelOfFlags(cpuid, names_);
  os_enabled_ = OsEnabledStateOf(cpuid);
}

}  // namespace divir
