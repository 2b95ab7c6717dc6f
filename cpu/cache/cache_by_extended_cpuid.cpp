#include "cpu/cache/cache_by_extended_cpuid.h"

#include "cpu/core/bit_field.h"
#include "cpu/library/library.h"

namespace divir {
namespace {

// No processor reports this leaf, so it reads as zero registers: the
// extended leaves describe no level-3, trace or unified cache.
constexpr std::uint32_t kNoCacheLeaf = 0x80000099U;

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

constexpr std::uint32_t kAmdFamily6Level2Code = 8;

}  // namespace

TCacheByExtendedCpuid::TCacheByExtendedCpuid(std::uint8_t processor, CacheKind kind)
    : processor_(processor), kind_(kind), leaf_(RunCpuid(processor, LeafOf(kind))) {}

std::uint32_t TCacheByExtendedCpuid::CacheRegister() const {
  switch (kind_) {
    case CacheKind::Level1Instruction: return leaf_->Edx()->Value();
    case CacheKind::Level1Data:
    case CacheKind::Level2: return leaf_->Ecx()->Value();
    default: return 0;
  }
}

// Level-1 sizes are in bits 24-31 (KB). The level-2 size is in bits 16-31,
// except on "CentaurHauls" processors, which report it in bits 24-31.
std::uint32_t TCacheByExtendedCpuid::SizeInBytes() const {
  const std::uint32_t reg = CacheRegister();
  const bool wide = kind_ == CacheKind::Level2 && VendorOf(processor_) != CpuVendorId::Centaur;
  return (wide ? BitsOf(reg, 16, 16) : BitsOf(reg, 24, 8)) * 1024U;
}

// The code is read from bits 16-23 for every cache, level 2 included.
std::uint32_t TCacheByExtendedCpuid::AssociativityCode() const {
  if (kind_ == CacheKind::Level2 && IsAmdFamily6(processor_)) return kAmdFamily6Level2Code;
  return BitsOf(CacheRegister(), 16, 8);
}

Ref<ICpuCacheAssociativity> TCacheByExtendedCpuid::Associativity() const {
  if (!Available()->Value()) return Make<TCpuCacheAssociativity>(CacheAssociativity::None);
  return Make<TCpuCacheAssociativity>(AssociativityOfCode(AssociativityCode()));
}

Ref<ICpuBoolean> TCacheByExtendedCpuid::Available() const { return MakeBoolean(SizeInBytes() > 0); }

Ref<ICpuNumber> TCacheByExtendedCpuid::LineSize() const {
  return MakeNumber(Available()->Value() ? BitsOf(CacheRegister(), 0, 8) : 0);
}

Ref<ICpuNumber> TCacheByExtendedCpuid::Size() const { return MakeNumber(SizeInBytes()); }

}  // namespace divir
