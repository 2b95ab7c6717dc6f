#include "cpu/cache/cache_by_descriptor.h"

#include <algorithm>

#include "cpu/cache/cache_descriptor_table.h"
#include "cpu/core/cpuid.h"
#include "cpu/library/library.h"

namespace divir {
namespace {

constexpr std::uint32_t kDescriptorLeaf = 2;

std::uint32_t ExtendedCacheLeafOf(CacheKind kind) {
  switch (kind) {
    case CacheKind::Level1Instruction:
    case CacheKind::Level1Data:
    case CacheKind::Level1Unified:
    case CacheKind::Trace: return 0x80000005U;
    default: return 0x80000006U;
  }
}

// Leaf 2 reports in the low byte of its first run how many runs it takes to
// see every descriptor; the registers of the last run are the ones used.
Ref<ICpuid> DescriptorLeaf(std::uint8_t processor, CacheKind kind) {
  if (GlobalCpu().Processors(processor)->Vendor()->VendorId() != CpuVendorId::Intel) {
    return RunCpuid(processor, ExtendedCacheLeafOf(kind));
  }
  // This first run only supplies the repeat count; TCpuid then runs the leaf that often and keeps
  // the last registers. A count of 0 gives zero registers and so no cache.
  const std::uint8_t runs = RunCpuid(processor, kDescriptorLeaf)->Eax()->LowWord()->LowByte();
  return Make<TCpuid>(processor, kDescriptorLeaf, std::int32_t{runs});
}

}  // namespace

TCpuCacheDescriptors::TCpuCacheDescriptors(std::uint8_t processor, CacheKind kind) {
  const Ref<ICpuid> leaf = DescriptorLeaf(processor, kind);
  const std::uint32_t registers[] = {leaf->Eax()->Value(), leaf->Ebx()->Value(), leaf->Ecx()->Value(),
                                     leaf->Edx()->Value()};
  for (std::size_t r = 0; r < 4; ++r) {
    if ((registers[r] & 0x80000000U) != 0) continue;  // an invalid register holds no descriptors
    for (std::size_t byte = 0; byte < 4; ++byte) {
      // The lowest byte goes first: 0x00000A01 in EAX fills the first two slots with 0x01 and
      // 0x0A. Slots of a skipped register stay 0, which no table row uses.
      descriptors_[4 * r + byte] = static_cast<std::int32_t>((registers[r] >> (8 * byte)) & 0xFFU);
    }
  }
}

std::int32_t TCpuCacheDescriptors::Descriptor(std::int32_t i) const {
  if (i < 1 || i > static_cast<std::int32_t>(descriptors_.size())) return 0;
  return descriptors_[static_cast<std::size_t>(i - 1)];
}

Ref<ICpuBoolean> TCpuCacheDescriptors::Contains(std::int32_t descriptor) const {
  return MakeBoolean(Holds(descriptor));
}

bool TCpuCacheDescriptors::Holds(std::int32_t descriptor) const {
  return std::find(descriptors_.begin(), descriptors_.end(), descriptor) != descriptors_.end();
}

TCacheByDescriptor::TCacheByDescriptor(std::uint8_t processor, CacheKind kind)
    : kind_(kind), descriptors_(processor, kind) {}

TCacheByDescriptor::CacheFacts TCacheByDescriptor::LastMatchingRow() const {
  CacheFacts facts;
  for (const CacheDescriptorRow& row : CacheDescriptorTable()) {
    if (row.Kind != kind_ || !descriptors_.Holds(row.Descriptor)) continue;
    facts = {row.SizeKb * 1024U, row.LineSize, row.Associativity};
  }
  return facts;
}

Ref<ICpuCacheAssociativity> TCacheByDescriptor::Associativity() const {
  const CacheFacts facts = LastMatchingRow();
  return Make<TCpuCacheAssociativity>(facts.size > 0 ? facts.associativity : CacheAssociativity::None);
}

Ref<ICpuBoolean> TCacheByDescriptor::Available() const { return MakeBoolean(LastMatchingRow().size > 0); }

Ref<ICpuNumber> TCacheByDescriptor::LineSize() const {
  const CacheFacts facts = LastMatchingRow();
  return MakeNumber(facts.size > 0 ? facts.line_size : 0);
}

Ref<ICpuNumber> TCacheByDescriptor::Size() const { return MakeNumber(LastMatchingRow().size); }

}  // namespace divir
