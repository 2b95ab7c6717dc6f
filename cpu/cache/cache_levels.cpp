#include "cpu/cache/cache_levels.h"

#include <algorithm>
#include <array>
#include <string>

#include "cpu/cache/leaf2_cache_table.h"
#include "cpu/core/bit_field.h"
#include "cpu/core/topology.h"

namespace divir {
namespace {

// Leaf 4 (Intel SDM vol. 2A) and 0x8000001D (AMD APM vol. 3) share one
// layout: EAX bits 4:0 type (0 no more caches, 1 data, 2 instruction, 3
// unified), 7:5 level, bit 9 fully associative, 25:14 logical processors
// sharing - 1; EBX bits 31:22 ways - 1, 21:12 partitions - 1, 11:0 line
// size - 1; ECX sets - 1.
std::vector<CacheLevel> DeterministicCaches(const RegisterView& cpuid, std::uint32_t leaf) {
  std::vector<CacheLevel> caches;
  if (!Offers(cpuid, leaf)) return caches;
  for (std::uint32_t subleaf = 0; subleaf < 32; ++subleaf) {
    const platform::CpuidRegisters registers = cpuid(leaf, subleaf);
    const std::uint32_t type = BitsOf(registers.eax, 0, 5);
    if (type == 0 || type > 3) break;
    CacheLevel cache;
    cache.level = BitsOf(registers.eax, 5, 3);
    cache.kind = type == 1 ? CacheLevelKind::Data : type == 2 ? CacheLevelKind::Instruction : CacheLevelKind::Unified;
    cache.fully_associative = (registers.eax & (1U << 9)) != 0;
    const std::uint32_t ways = BitsOf(registers.ebx, 22, 10) + 1;
    const std::uint32_t partitions = BitsOf(registers.ebx, 12, 10) + 1;
    cache.line_size = BitsOf(registers.ebx, 0, 12) + 1;
    const std::uint32_t sets = registers.ecx + 1;
    if (!cache.fully_associative) cache.ways = ways;
    cache.sets = sets;
    cache.size_kb = static_cast<std::uint32_t>(std::uint64_t{ways} * partitions * cache.line_size * sets / 1024);
    // The ids that share it, as the processor states them: a power of two on
    // most, so it can exceed the processors present (64 on a 12-thread
    // package's level 3), and processors whose ids differ only below its
    // width are on one instance.
    cache.shared_by = BitsOf(registers.eax, 14, 12) + 1;
    caches.push_back(cache);
  }
  return caches;
}

std::vector<CacheLevel> DescriptorCaches(const RegisterView& cpuid, const DisplaySignature& signature) {
  std::vector<CacheLevel> caches;
  if (!Offers(cpuid, 2)) return caches;
  // AL says how many times the leaf must run to give every descriptor; a
  // register with bit 31 set holds none, and AL itself is no descriptor.
  const std::uint32_t runs = std::max(1U, BitsOf(cpuid(2, 0).eax, 0, 8));
  for (std::uint32_t run = 0; run < runs; ++run) {
    const platform::CpuidRegisters registers = cpuid(2, 0);
    const std::array<std::uint32_t, 4> words = {registers.eax, registers.ebx, registers.ecx, registers.edx};
    for (std::size_t word = 0; word < words.size(); ++word) {
      if ((words[word] & (1U << 31)) != 0) continue;
      for (unsigned byte = word == 0 ? 1 : 0; byte < 4; ++byte) {
        const auto found = CacheOfDescriptor(static_cast<std::uint8_t>(BitsOf(words[word], byte * 8, 8)),
                                             signature.family, signature.model);
        if (found && std::find(caches.begin(), caches.end(), *found) == caches.end()) caches.push_back(*found);
      }
    }
  }
  return caches;
}

// The ways that 0x80000006's four-bit codes stand for (AMD APM vol. 3,
// CPUID Fn8000_0006 ECX and EDX): 0 none, 9 "see 0x8000001D", 0xF fully
// associative; the codes in between name the fewest ways of their range.
constexpr std::array<std::uint32_t, 16> kWaysOfCode = {0, 1, 2, 3, 4, 6, 8, 0, 16, 0, 32, 48, 64, 96, 128, 0};
constexpr std::uint32_t kFullyAssociativeCode = 0xF;

void AddExtendedCache(std::vector<CacheLevel>& caches, std::uint32_t level, CacheLevelKind kind, std::uint32_t size_kb,
                      std::uint32_t line_size, std::optional<std::uint32_t> ways, bool fully_associative) {
  if (size_kb == 0) return;
  CacheLevel cache;
  cache.level = level;
  cache.kind = kind;
  cache.size_kb = size_kb;
  cache.line_size = line_size;
  cache.fully_associative = fully_associative;
  if (!fully_associative && ways && *ways != 0) {
    cache.ways = ways;
    if (line_size != 0) cache.sets = size_kb * 1024 / (*ways * line_size);
  }
  caches.push_back(cache);
}

std::optional<std::uint32_t> WaysOfCode(std::uint32_t code) {
  return kWaysOfCode[code] == 0 ? std::nullopt : std::optional(kWaysOfCode[code]);
}

// 0x80000005 gives the level-1 caches with their ways as a count (0xFF fully
// associative); 0x80000006 the level 2 in ECX and the level 3 in EDX (in
// 512 KB units) with the four-bit codes.
std::vector<CacheLevel> ExtendedCaches(const RegisterView& cpuid, const DisplaySignature& signature, bool centaur) {
  std::vector<CacheLevel> caches;
  if (Offers(cpuid, 0x80000005)) {
    const platform::CpuidRegisters level1 = cpuid(0x80000005, 0);
    for (const auto& [word, kind] :
         {std::pair{level1.ecx, CacheLevelKind::Data}, std::pair{level1.edx, CacheLevelKind::Instruction}}) {
      const std::uint32_t ways = BitsOf(word, 16, 8);
      AddExtendedCache(caches, 1, kind, BitsOf(word, 24, 8), BitsOf(word, 0, 8), ways, ways == 0xFF);
    }
  }
  if (Offers(cpuid, 0x80000006)) {
    const platform::CpuidRegisters lower = cpuid(0x80000006, 0);
    // Linux, arch/x86/kernel/cpu/centaur.c (centaur_size_cache): the C3s of
    // family 6 models 7 and 8 lay the level 2 out as 0x80000005 lays out a
    // level 1 (KB in bits 31:24, ways counted in bits 23:16); Nehemiah
    // stepping 1 says 65 KB for its 64.
    const bool level1_layout = centaur && signature.family == 6 && (signature.model == 7 || signature.model == 8);
    if (level1_layout) {
      const std::uint32_t ways = BitsOf(lower.ecx, 16, 8);
      AddExtendedCache(caches, 2, CacheLevelKind::Unified, BitsOf(lower.ecx, 24, 8), BitsOf(lower.ecx, 0, 8), ways,
                       ways == 0xFF);
    } else {
      std::uint32_t level2_kb = BitsOf(lower.ecx, 16, 16);
      if (centaur && signature.family == 6 && signature.model == 9 && signature.stepping == 1 && level2_kb == 65) {
        level2_kb = 64;
      }
      const std::uint32_t level2_code = BitsOf(lower.ecx, 12, 4);
      AddExtendedCache(caches, 2, CacheLevelKind::Unified, level2_kb, BitsOf(lower.ecx, 0, 8), WaysOfCode(level2_code),
                       level2_code == kFullyAssociativeCode);
    }
    const std::uint32_t level3_code = BitsOf(lower.edx, 12, 4);
    AddExtendedCache(caches, 3, CacheLevelKind::Unified, BitsOf(lower.edx, 18, 14) * 512, BitsOf(lower.edx, 0, 8),
                     WaysOfCode(level3_code), level3_code == kFullyAssociativeCode);
  }
  return caches;
}

}  // namespace

std::string_view CacheLevelKindText(CacheLevelKind kind) {
  switch (kind) {
    case CacheLevelKind::Data:
      return "data";
    case CacheLevelKind::Instruction:
      return "instruction";
    case CacheLevelKind::Unified:
      break;
  }
  return "unified";
}

namespace {

std::uint32_t HighestLevel(const std::vector<CacheLevel>& caches) {
  std::uint32_t highest = 0;
  for (const CacheLevel& cache : caches) highest = std::max(highest, cache.level);
  return highest;
}

}  // namespace

std::vector<CacheLevel> CacheLevelsOf(const RegisterView& cpuid) {
  if (cpuid(0, 0).eax < 1) return {};
  const ProcessorPlace place = PlaceOf(cpuid);
  const std::string vendor = VendorStringOf(cpuid);
  const bool amd = vendor == "AuthenticAMD" || vendor == "HygonGenuine";
  constexpr std::uint32_t kTopologyExtensions = 1U << 22;  // 0x80000001 ECX
  const bool amd_deterministic = amd && (cpuid(0x80000001, 0).ecx & kTopologyExtensions) != 0;
  const std::vector<CacheLevel> deterministic = DeterministicCaches(cpuid, amd_deterministic ? 0x8000001D : 4);

  std::vector<CacheLevel> older = vendor == "GenuineIntel"
                                      ? DescriptorCaches(cpuid, DisplaySignatureOf(cpuid))
                                      : ExtendedCaches(cpuid, DisplaySignatureOf(cpuid), vendor == "CentaurHauls");
  // The deterministic leaf describes at least every level the older leaves
  // do; where it stops short, the registers are a dump that kept its first
  // sub-leaves only, and the older leaves tell more.
  if (!deterministic.empty() && HighestLevel(deterministic) >= HighestLevel(older)) return deterministic;
  // The older leaves say nothing of sharing: the level 1 and 2 belong to a
  // core, the level 3 to the package, as every processor of their time has them.
  const std::uint32_t threads_per_core = std::max(1U, place.logical_per_package / place.cores_per_package);
  for (CacheLevel& cache : older) cache.shared_by = cache.level >= 3 ? place.logical_per_package : threads_per_core;
  std::stable_sort(older.begin(), older.end(), [](const CacheLevel& a, const CacheLevel& b) {
    return a.level != b.level ? a.level < b.level : a.kind < b.kind;
  });
  return older;
}

}  // namespace divir
