/*
 * Both decoders share one register view, so a leaf they both read runs CPUID once.
 */
#include "cpu/core/processor_topology.h"

namespace divir {

TProcessorTopology::TProcessorTopology(std::uint8_t processor) {
  const RegisterView cpuid = ProcessorRegisters(processor);
  place_ = PlaceOf(cpuid);
  type_ = CoreTypeOf(cpuid);
}

}  // namespace divir
