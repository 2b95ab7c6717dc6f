#include "platform/simulated/cpuid_reading.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

// Which sub-leaves a leaf has comes from the leaf itself, in one of a few
// ways; the table below names the way of each leaf. Sources: Intel 64 and
// IA-32 Architectures Software Developer's Manual, vol. 2A, "CPUID", table
// 3-8; AMD64 Architecture Programmer's Manual, vol. 3, appendix E.

namespace platform {
namespace {

// No range has more than 256 leaves and no leaf more than 64 sub-leaves; the
// bounds keep a processor (or a simulated one) that claims more from
// reading without end.
constexpr std::uint32_t kMostLeavesInRange = 0x100;
constexpr std::uint32_t kMostSubleaves = 64;

enum class Subleaves {
  UpToSubleaf0Eax,     // sub-leaf 0's EAX is the highest sub-leaf
  UntilCacheTypeNull,  // until EAX bits 4:0 (the cache type) read 0
  UntilLevelTypeNull,  // until ECX bits 15:8 (the level type) read 0
  UntilSgxTypeNull,    // sub-leaf 1, then until EAX bits 3:0 read 0
  SaveStateComponents, // sub-leaf 1, then each component of XCR0 or IA32_XSS
  BitsOfSubleaf0Eax,   // the sub-leaves whose bits sub-leaf 0 sets
  BitsOfSubleaf0Ebx,
  BitsOfSubleaf0Edx,
};

struct SubleafRule {
  std::uint32_t leaf;
  Subleaves kind;
};

constexpr std::array<SubleafRule, 18> kSubleafRules = {{
    {0x4, Subleaves::UntilCacheTypeNull},         // deterministic cache parameters
    {0x7, Subleaves::UpToSubleaf0Eax},            // structured extended features
    {0xB, Subleaves::UntilLevelTypeNull},         // extended topology
    {0xD, Subleaves::SaveStateComponents},        // processor extended state
    {0xF, Subleaves::BitsOfSubleaf0Edx},          // resource director: monitoring
    {0x10, Subleaves::BitsOfSubleaf0Ebx},         // resource director: allocation
    {0x12, Subleaves::UntilSgxTypeNull},          // SGX capabilities and EPC sections
    {0x14, Subleaves::UpToSubleaf0Eax},           // processor trace
    {0x17, Subleaves::UpToSubleaf0Eax},           // system-on-chip vendor
    {0x18, Subleaves::UpToSubleaf0Eax},           // address translation (TLBs)
    {0x1D, Subleaves::UpToSubleaf0Eax},           // tile information
    {0x1F, Subleaves::UntilLevelTypeNull},        // V2 extended topology
    {0x20, Subleaves::UpToSubleaf0Eax},           // history reset
    {0x23, Subleaves::BitsOfSubleaf0Eax},         // architectural performance monitoring
    {0x24, Subleaves::UpToSubleaf0Eax},           // AVX10
    {0x8000001DU, Subleaves::UntilCacheTypeNull}, // AMD cache topology
    {0x80000020U, Subleaves::BitsOfSubleaf0Ebx},  // AMD platform QoS
    {0x80000026U, Subleaves::UntilLevelTypeNull}, // AMD extended CPU topology
}};

const SubleafRule* RuleOf(std::uint32_t leaf) {
  const auto found = std::find_if(kSubleafRules.begin(), kSubleafRules.end(),
                                  [leaf](const SubleafRule& rule) { return rule.leaf == leaf; });
  return found == kSubleafRules.end() ? nullptr : &*found;
}

class LeafReader {
 public:
  LeafReader(Machine& machine, RecordedProcessor& into) : machine_(machine), into_(into) {}

  void ReadLeaf(std::uint32_t leaf) { Record(leaf, machine_.CpuidSubleaf(leaf, 0)); }

  // A leaf whose sub-leaf 0 is read already (a range's first leaf, which told
  // the range's end): not executed again.
  void Record(std::uint32_t leaf, const CpuidRegisters& first) {
    into_.leaves[leaf] = first;
    const SubleafRule* rule = RuleOf(leaf);
    if (rule == nullptr) return;
    switch (rule->kind) {
      case Subleaves::UpToSubleaf0Eax:
        for (std::uint32_t s = 1; s <= std::min(first.eax, kMostSubleaves - 1); ++s) Keep(leaf, s);
        break;
      case Subleaves::UntilCacheTypeNull:
        KeepWhile(leaf, 1, [](const CpuidRegisters& r) { return (r.eax & 0x1F) != 0; });
        break;
      case Subleaves::UntilLevelTypeNull:
        KeepWhile(leaf, 1, [](const CpuidRegisters& r) { return (r.ecx & 0xFF00) != 0; });
        break;
      case Subleaves::UntilSgxTypeNull:
        Keep(leaf, 1);
        KeepWhile(leaf, 2, [](const CpuidRegisters& r) { return (r.eax & 0xF) != 0; });
        break;
      case Subleaves::SaveStateComponents: {
        const CpuidRegisters second = Keep(leaf, 1);
        const std::uint64_t components = (std::uint64_t{first.edx | second.edx} << 32) | (first.eax | second.ecx);
        KeepBits(leaf, components & ~std::uint64_t{3});  // x87 and SSE live in the legacy area
        break;
      }
      case Subleaves::BitsOfSubleaf0Eax: KeepBits(leaf, first.eax & ~1U); break;
      case Subleaves::BitsOfSubleaf0Ebx: KeepBits(leaf, first.ebx & ~1U); break;
      case Subleaves::BitsOfSubleaf0Edx: KeepBits(leaf, first.edx & ~1U); break;
    }
  }

 private:
  CpuidRegisters Keep(std::uint32_t leaf, std::uint32_t subleaf) {
    const CpuidRegisters r = machine_.CpuidSubleaf(leaf, subleaf);
    into_.subleaves[{leaf, subleaf}] = r;
    return r;
  }

  void KeepWhile(std::uint32_t leaf, std::uint32_t from, const std::function<bool(const CpuidRegisters&)>& valid) {
    for (std::uint32_t s = from; s < kMostSubleaves; ++s) {
      const CpuidRegisters r = machine_.CpuidSubleaf(leaf, s);
      if (!valid(r)) return;
      into_.subleaves[{leaf, s}] = r;
    }
  }

  void KeepBits(std::uint32_t leaf, std::uint64_t bits) {
    for (; bits != 0; bits &= bits - 1) Keep(leaf, static_cast<std::uint32_t>(std::countr_zero(bits)));
  }

  Machine& machine_;
  RecordedProcessor& into_;
};

// The leaves from `base`, whose registers are `first`, to `highest`, at most
// 256 of them.
void ReadRange(LeafReader& reader, std::uint32_t base, const CpuidRegisters& first, std::uint32_t highest) {
  const std::uint32_t count = std::min(highest - base, kMostLeavesInRange - 1) + 1;
  reader.Record(base, first);
  for (std::uint32_t offset = 1; offset < count; ++offset) reader.ReadLeaf(base + offset);
}

// A range whose first leaf names its highest one; nothing when that answer
// lies below the range, as on a processor without it.
void ReadRangeIfOffered(Machine& machine, LeafReader& reader, std::uint32_t base) {
  const CpuidRegisters first = machine.CpuidSubleaf(base, 0);
  if (first.eax >= base) ReadRange(reader, base, first, first.eax);
}

constexpr std::uint32_t kHypervisorBase = 0x40000000U;
constexpr std::uint32_t kHypervisorPresent = 1U << 31;  // leaf 1 ECX

}  // namespace

RecordedProcessor ReadEveryLeaf(Machine& machine) {
  RecordedProcessor processor;
  LeafReader reader(machine, processor);
  const CpuidRegisters leaf0 = machine.CpuidSubleaf(0, 0);
  ReadRange(reader, 0, leaf0, leaf0.eax);
  if ((processor.Answer(1, 0).ecx & kHypervisorPresent) != 0) {
    // KVM once answered 0 for its highest leaf, meaning 0x40000001 (Linux,
    // Documentation/virt/kvm/x86/cpuid.rst).
    const CpuidRegisters first = machine.CpuidSubleaf(kHypervisorBase, 0);
    const bool plausible = first.eax > kHypervisorBase && first.eax < kHypervisorBase + kMostLeavesInRange;
    ReadRange(reader, kHypervisorBase, first, plausible ? first.eax : kHypervisorBase + 1);
  }
  for (const std::uint32_t base : {0x80000000U, 0x80860000U, 0xC0000000U}) ReadRangeIfOffered(machine, reader, base);
  return processor;
}

CpuidDump ReadEveryProcessor(Machine& machine) {
  CpuidDump dump;
  const std::uint32_t count = std::max<std::uint32_t>(machine.ProcessorCount(), 1);
  if (!machine.CanSetAffinity()) {
    dump.processors.assign(count, ReadEveryLeaf(machine));
    return dump;
  }
  // A system that does not tell the affinity gets every processor back.
  ProcessorSet saved = machine.SaveAffinity();
  if (saved.Empty()) saved = ProcessorSet::FirstProcessors(count);
  for (std::uint32_t processor = 0; processor < count; ++processor) {
    ProcessorSet pin;
    pin.Add(processor);
    machine.RestoreAffinity(pin);
    machine.YieldTimeSlice();
    dump.processors.push_back(ReadEveryLeaf(machine));
  }
  machine.RestoreAffinity(saved);
  return dump;
}

}  // namespace platform
