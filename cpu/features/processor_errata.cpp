#include "cpu/features/processor_errata.h"

#include "cpu/library/library.h"

namespace divir {
namespace {

// Operands on which a flawed divider errs. They are volatile so that the
// division happens on the processor at run time, never at build time.
volatile double fdiv_dividend = 4195835.0;
volatile double fdiv_divisor = 3145727.0;

}  // namespace

Ref<ICpuBoolean> TProcessorErrata::FdivFlaw() const {
  const double dividend = fdiv_dividend;
  const double divisor = fdiv_divisor;
  // The product is stored before the subtraction so that the two cannot be
  // fused into one rounding step.
  const volatile double product = (dividend / divisor) * divisor;
  return MakeBoolean(product - dividend != 0.0);
}

Ref<ICpuBoolean> TProcessorErrata::FlawedStepping() const {
  const Ref<IProcessorInformation> processor = GlobalCpu().Processors(processor_);
  if (processor->Vendor()->VendorId() != CpuVendorId::Amd) return MakeBoolean(false);
  // Each field is read only when the ones before it match.
  const Ref<IProcessorSignature> signature = processor->Signature();
  const bool flawed = signature->Family()->Value()->Value() == 6 && signature->Model()->Value()->Value() == 3 &&
                      signature->Stepping()->Value()->Value() == 0;
  return MakeBoolean(flawed);
}

}  // namespace divir
