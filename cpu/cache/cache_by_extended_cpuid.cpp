/*
 * Answers cache questions from one extended CPUID leaf, read once at construction. Each query
 * decodes the stored registers afresh through Fields, then allows for the vendor: where the
 * level-2 size sits, and which associativity code counts. A decoded size of 0 means no cache, and
 * the other answers then fall back to None, false or 0.
 */
#include "cpu/cache/cache_by_extended_cpuid.h"

#include "cpu/library/library.h"

namespace divir {
namespace {

// No processor reports this leaf, so it reads as zero registers: the
// extended leaves describe no level-3, trace or unified cache.
constexpr std::uint32_t kNoCacheLeaf = 0x80000099U;

// Both level-1 caches share a leaf; DecodeExtendedCache later picks the register by kind.
std::uint32_t LeafOf(CacheKind kind) {
  switch (kind) {
    case CacheKind::Level1Instruction:
    case CacheKind::Level1Data: return 0x80000005U;
    case CacheKind::Level2: return 0x80000006U;
    default: return kNoCacheLeaf;
  }
}

CpuVendorId VendorOf(std::uint8_t processor) { return GlobalCpu().Processors(processor)->Vendor()->VendorId(); }

// AMD family-6 processors (Athlon, Duron) get a fixed level-2 associativity.
bool IsAmdFamily6(std::uint8_t processor) {
  return VendorOf(processor) == CpuVendorId::Amd &&
         GlobalCpu().Processors(processor)->Signature()->Family()->Value()->Value() == 6;
}

// Looked up as a code, not as a list position: 8 is the entry "16-Way".
constexpr std::uint32_t kAmdFamily6Level2Code = 8;

CpuidRegisters RegistersOf(const ICpuid& leaf) {
  return {leaf.Eax()->Value(), leaf.Ebx()->Value(), leaf.Ecx()->Value(), leaf.Edx()->Value()};
}

}  // namespace

TCacheByExtendedCpuid::TCacheByExtendedCpuid(std::uint8_t processor, CacheKind kind)
    : processor_(processor), kind_(kind), leaf_(RegistersOf(*RunCpuid(processor, LeafOf(kind)))) {}

// The level-2 size sits in bits 24-31 on "CentaurHauls" processors only.
ExtendedCacheFields TCacheByExtendedCpuid::Fields() const {
  // The kind is compared first, so level 1 does not ask for the vendor here.
  const bool centaur_level2 = kind_ == CacheKind::Level2 && VendorOf(processor_) == CpuVendorId::Centaur;
  return DecodeExtendedCache(leaf_, kind_, centaur_level2 ? Level2SizeBits::Bits24To31 : Level2SizeBits::Bits16To31);
}

Ref<ICpuCacheAssociativity> TCacheByExtendedCpuid::Associativity() const {
  const ExtendedCacheFields fields = Fields();
  // The size is tested first, so an absent level-2 cache on an AMD family-6 processor reads as
  // None and not as the fixed code.
  if (fields.size_in_bytes == 0) return Make<TCpuCacheAssociativity>(CacheAssociativity::None);
  const bool fixed = kind_ == CacheKind::Level2 && IsAmdFamily6(processor_);
  return Make<TCpuCacheAssociativity>(AssociativityOfCode(fixed ? kAmdFamily6Level2Code : fields.associativity_code));
}

Ref<ICpuBoolean> TCacheByExtendedCpuid::Available() const { return MakeBoolean(Fields().size_in_bytes > 0); }

Ref<ICpuNumber> TCacheByExtendedCpuid::LineSize() const {
  const ExtendedCacheFields fields = Fields();
  return MakeNumber(fields.size_in_bytes > 0 ? fields.line_size : 0);
}

Ref<ICpuNumber> TCacheByExtendedCpuid::Size() const { return MakeNumber(Fields().size_in_bytes); }

}  // namespace divir
