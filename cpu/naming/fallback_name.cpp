/*
 * Joins the vendor's short name and signature text without a separator.
 */
#include "cpu/naming/fallback_name.h"

namespace divir {

std::string FallbackName(CpuVendorId vendor, const IProcessorSignature& signature) {
  return VendorInfo(vendor).ShortName + signature.AsString();
}

}  // namespace divir
