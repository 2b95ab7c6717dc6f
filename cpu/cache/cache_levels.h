#pragma once
// Every cache a processor has, level by level, as today's tools list them:
// the deterministic cache leaves where the processor offers them, else the
// older leaves that describe the same caches.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cpu/core/register_view.h"

namespace divir {

enum class CacheLevelKind { Data, Instruction, Unified };

// "data", "instruction", "unified".
std::string_view CacheLevelKindText(CacheLevelKind kind);

struct CacheLevel {
  std::uint32_t level = 0;
  CacheLevelKind kind = CacheLevelKind::Unified;
  std::uint32_t size_kb = 0;
  std::optional<std::uint32_t> ways;  // nothing when fully associative or not stated
  bool fully_associative = false;
  std::uint32_t line_size = 0;
  std::optional<std::uint32_t> sets;  // nothing when the leaf does not give them
  // The logical-processor ids that share one instance, as the processor
  // states them: a power of two on most, which can exceed those present.
  std::uint32_t shared_by = 1;
  friend bool operator==(const CacheLevel&, const CacheLevel&) = default;
};

// In the processor's own order: leaf 0x8000001D (AMD and Hygon with the
// topology extensions) or leaf 4, each sub-leaf a cache; else the leaf-2
// descriptors (Intel) or the extended leaves 0x80000005 and 0x80000006
// (everyone else). Empty when none of them describes a cache.
std::vector<CacheLevel> CacheLevelsOf(const RegisterView& cpuid);

}  // namespace divir
