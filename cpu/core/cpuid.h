#pragma once
// Running CPUID on a chosen processor: the executor, the scoped pin that holds
// the caller on one processor, and the leaf ranges that decide which leaves a
// processor supports.

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "cpu/core/object.h"
#include "cpu/core/values.h"

namespace divir {

using platform::CpuidRegisters;

enum class CpuidRange : std::uint8_t { Standard = 0, Extended = 1, Transmeta = 2 };

// The range a leaf belongs to, and the leaf whose EAX reports the range's highest leaf.
CpuidRange CpuidRangeOf(std::uint32_t leaf);
std::uint32_t BaseLeafOf(CpuidRange range);

// CPUID with EAX = leaf, `count` times in a row on the current processor; the
// registers of the last run (all zero for a count below 1).
CpuidRegisters ExecuteCpuid(std::uint32_t leaf, std::int32_t count);
std::uint32_t HighestCpuidLeaf(CpuidRange range);
bool IsCpuidLeafSupported(std::uint8_t processor, std::uint32_t leaf);
// What a TCpuid holds, asked the same way (pinned, the leaf's range checked,
// all zero when the leaf lies beyond it), for a decoder that reads the
// registers themselves rather than value objects made of them.
CpuidRegisters PinnedCpuid(std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat_count = 1);

// Holding a reference keeps the caller pinned to one processor; the last
// release restores the whole affinity found at creation. The pins are 32-bit
// masks: a processor beyond 31 cannot be chosen, and its pin changes nothing.
class ICpuAffinity : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{51581B4D-BF14-46F3-BD0A-40C19E425B9A}");
};

class ICpuid : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{CA8D4D57-6BF4-4608-960D-670376601885}");
  virtual std::uint8_t Processor() const = 0;
  virtual std::uint32_t Leaf() const = 0;
  virtual std::int32_t RepeatCount() const = 0;
  // The 16 register bytes, EAX to EDX, lowest byte first; NUL bytes stay.
  virtual std::string AsChars() const = 0;
  // Asks the processor again on every call.
  virtual Ref<ICpuBoolean> Supported() const = 0;
  virtual Ref<ICpuNumber> Eax() const = 0;
  virtual Ref<ICpuNumber> Ebx() const = 0;
  virtual Ref<ICpuNumber> Ecx() const = 0;
  virtual Ref<ICpuNumber> Edx() const = 0;
};

class TCpuAffinity final : public RefCounted<ICpuAffinity> {
 public:
  explicit TCpuAffinity(std::uint8_t processor);
  ~TCpuAffinity() override;

 private:
  bool pinned_ = false;  // false: nothing was saved, nothing is restored
  std::uint32_t mask_ = 0;
  // The caller's whole affinity, processors beyond 31 included.
  platform::ProcessorSet saved_;
};

class TCpuid final : public RefCounted<ICpuid> {
 public:
  TCpuid(std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat_count);

  std::uint8_t Processor() const override { return processor_; }
  std::uint32_t Leaf() const override { return leaf_; }
  std::int32_t RepeatCount() const override { return repeat_count_; }
  std::string AsChars() const override;
  Ref<ICpuBoolean> Supported() const override;
  Ref<ICpuNumber> Eax() const override { return MakeNumber(registers_.eax); }
  Ref<ICpuNumber> Ebx() const override { return MakeNumber(registers_.ebx); }
  Ref<ICpuNumber> Ecx() const override { return MakeNumber(registers_.ecx); }
  Ref<ICpuNumber> Edx() const override { return MakeNumber(registers_.edx); }

 private:
  const std::uint8_t processor_;
  const std::uint32_t leaf_;
  const std::int32_t repeat_count_;
  const CpuidRegisters registers_;
};

// The registers of `leaf` on `processor`, run once.
inline Ref<ICpuid> RunCpuid(std::uint8_t processor, std::uint32_t leaf) { return Make<TCpuid>(processor, leaf, 1); }

}  // namespace divir
