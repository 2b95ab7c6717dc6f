/*
 * Reads CPUID leaves on a chosen processor by holding the calling thread there while a scoped pin
 * lives. A pinned read asks the base leaf of the leaf's range for the highest leaf, and runs the
 * wanted leaf only if it lies within that. ExecuteCpuid and HighestCpuidLeaf do not pin, so their
 * callers must.
 */
#include "cpu/core/cpuid.h"

#include "cpu/core/machine_state.h"

namespace divir {

CpuidRange CpuidRangeOf(std::uint32_t leaf) {
  if (leaf >= 0x80000000U && leaf <= 0x80000008U) return CpuidRange::Extended;
  if (leaf >= 0x80860000U && leaf <= 0x80860007U) return CpuidRange::Transmeta;
  return CpuidRange::Standard;
}

std::uint32_t BaseLeafOf(CpuidRange range) {
  switch (range) {
    case CpuidRange::Extended: return 0x80000000U;
    case CpuidRange::Transmeta: return 0x80860000U;
    case CpuidRange::Standard: break;
  }
  return 0;
}

CpuidRegisters ExecuteCpuid(std::uint32_t leaf, std::int32_t count) {
  return platform::CurrentMachine().Cpuid(leaf, count);
}

std::uint32_t HighestCpuidLeaf(CpuidRange range) { return ExecuteCpuid(BaseLeafOf(range), 1).eax; }

bool IsCpuidLeafSupported(std::uint8_t processor, std::uint32_t leaf) {
  // Each pin lives for its scope, here and around every read: held where it
  // is made rather than allocated, thousands of times a report.
  const TCpuAffinity pin(processor);
  return leaf <= HighestCpuidLeaf(CpuidRangeOf(leaf));
}

TCpuAffinity::TCpuAffinity(std::uint8_t processor) {
  if (!CurrentMachineState().MultiProcessor() || processor >= 32) return;
  platform::Machine& machine = platform::CurrentMachine();
  // Saved before the mask narrows, because the destructor puts this set back. Nested pins so
  // unwind in order: the inner one in IsCpuidLeafSupported restores PinnedCpuid's pin, not the
  // caller's full set.
  saved_ = machine.SaveAffinity();
  pinned_ = true;
  const std::uint32_t count = ReportedProcessorCount();
  // With 8 processors, a request for 9 falls back to processor 0 and mask 1.
  if (processor > count - 1U) processor = 0;
  mask_ = 1U << processor;
  if (const AffinitySetter set = FoundAffinitySetter()) set(mask_);
  machine.YieldTimeSlice();
}

TCpuAffinity::~TCpuAffinity() {
  if (!pinned_) return;
  if (FoundAffinitySetter() != nullptr) platform::CurrentMachine().RestoreAffinity(saved_);
}

CpuidRegisters PinnedCpuid(std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat_count) {
  const TCpuAffinity pin(processor);
  // Intel processors answer a leaf beyond the range with another leaf's data, so the check has to
  // come before the read.
  return IsCpuidLeafSupported(processor, leaf) ? ExecuteCpuid(leaf, repeat_count) : CpuidRegisters{};
}

TCpuid::TCpuid(std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat_count)
    : processor_(processor), leaf_(leaf), repeat_count_(repeat_count),
      registers_(PinnedCpuid(processor, leaf, repeat_count)) {}

std::string TCpuid::AsChars() const {
  return Eax()->AsChars() + Ebx()->AsChars() + Ecx()->AsChars() + Edx()->AsChars();
}

Ref<ICpuBoolean> TCpuid::Supported() const { return MakeBoolean(IsCpuidLeafSupported(processor_, leaf_)); }

}  // namespace divir
