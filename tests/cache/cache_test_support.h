#pragma once
// What the cache tests share: one cache's facts in a comparable form, the
// check that a processor reports exactly the listed caches, and hand-made
// processors of either cache style.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "tests/support/recorded_dumps.h"
#include "tests/support/test_support.h"

namespace divir::cache_test {

using korvex::test::Leaves;
using platform::CpuidRegisters;

inline constexpr std::uint8_t kFirstProcessor = 0;

inline constexpr CacheKind kAllKinds[] = {CacheKind::Level1Instruction, CacheKind::Level1Data,
                                          CacheKind::Level1Unified,     CacheKind::Level2,
                                          CacheKind::Level3,            CacheKind::Trace};

inline const char* KindName(CacheKind kind) {
  switch (kind) {
    case CacheKind::Level1Instruction: return "level-1 instruction";
    case CacheKind::Level1Data: return "level-1 data";
    case CacheKind::Level1Unified: return "level-1 unified";
    case CacheKind::Level2: return "level 2";
    case CacheKind::Level3: return "level 3";
    case CacheKind::Trace: return "trace";
  }
  return "other kind";
}

// Everything a detector answers, read once.
struct CacheFacts {
  bool available = false;
  std::uint32_t size = 0;
  std::uint32_t line_size = 0;
  std::string associativity = "None";
  std::uint32_t code = 0;
  friend bool operator==(const CacheFacts&, const CacheFacts&) = default;
};

inline void PrintTo(const CacheFacts& facts, std::ostream* out) {
  *out << (facts.available ? "available" : "unavailable") << ", size " << facts.size << ", line "
       << facts.line_size << ", \"" << facts.associativity << "\" (code " << facts.code << ")";
}

inline CacheFacts FactsOf(const Ref<ICacheDetect>& cache) {
  const Ref<ICpuCacheAssociativity> associativity = cache->Associativity();
  return {cache->Available()->Value(), cache->Size()->Value(), cache->LineSize()->Value(),
          associativity->AsString(), associativity->Code()->Value()};
}

// The cache of one kind, reached the way every caller reaches it.
inline Ref<ICacheDetect> CacheOf(std::uint8_t processor, CacheKind kind) {
  const Ref<IProcessorCache> cache = GlobalCpu().Processors(processor)->Cache();
  switch (kind) {
    case CacheKind::Level1Instruction: return cache->Level1()->Instruction();
    case CacheKind::Level1Data: return cache->Level1()->Data();
    case CacheKind::Level1Unified: return cache->Level1()->Unified();
    case CacheKind::Level2: return cache->Level2();
    case CacheKind::Level3: return cache->Level3();
    case CacheKind::Trace: return cache->Trace();
  }
  return nullptr;
}

// A cache a processor is expected to report; every kind not listed must be absent.
using ExpectedCache = korvex::test::RecordedCache;

inline std::uint32_t CodeOf(const std::string& associativity) {
  for (const auto& entry : kCacheAssociativities) {
    if (associativity == entry.Text) return entry.Code;
  }
  ADD_FAILURE() << "no associativity \"" << associativity << "\"";
  return 0;
}

inline CacheFacts Expected(CacheKind kind, const std::vector<ExpectedCache>& present) {
  for (const ExpectedCache& cache : present) {
    if (cache.kind == kind) {
      return {true, cache.size, cache.line_size, cache.associativity, CodeOf(cache.associativity)};
    }
  }
  return {};
}

// Checks all six caches of `processor` against `present`.
inline void ExpectCaches(std::uint8_t processor, const std::vector<ExpectedCache>& present) {
  for (const CacheKind kind : kAllKinds) {
    SCOPED_TRACE(KindName(kind));
    EXPECT_EQ(FactsOf(CacheOf(processor, kind)), Expected(kind, present));
  }
}

// A Pentium III-like processor (family 6, model 7) whose leaf 2 answers `leaf2`.
inline Leaves IntelLeaves(CpuidRegisters leaf2) {
  return {{0, korvex::test::VendorLeaf("GenuineIntel", 2)}, {1, {0x673, 0, 0, 0}}, {2, leaf2}};
}

// A processor of `vendor` with leaf-1 signature `signature` and the extended
// cache leaves 0x80000005 and 0x80000006; 0x80000000 reports `highest_extended`.
inline Leaves ExtendedLeaves(const std::string& vendor, std::uint32_t signature, CpuidRegisters leaf5,
                             CpuidRegisters leaf6, std::uint32_t highest_extended = 0x80000006U) {
  return {{0, korvex::test::VendorLeaf(vendor, 1)},
          {1, {signature, 0, 0, 0}},
          {0x80000000U, {highest_extended, 0, 0, 0}},
          {0x80000005U, leaf5},
          {0x80000006U, leaf6}};
}

}  // namespace divir::cache_test
