/*
 * Converts reported associativity codes and list positions into entries of the associativity list.
 */
#include "cpu/cache/cache_detect.h"

namespace divir {
namespace {

const CacheAssociativityEntry& EntryAt(std::uint8_t index) {
  return index < kCacheAssociativities.size() ? kCacheAssociativities[index] : kCacheAssociativities[0];
}

}  // namespace

CacheAssociativity AssociativityOfCode(std::uint32_t code) {
  for (std::size_t index = 0; index < kCacheAssociativities.size(); ++index) {
    // List and enum must keep the same order: code 6 is at position 4, which is EightWay.
    if (kCacheAssociativities[index].Code == code) return static_cast<CacheAssociativity>(index);
  }
  return CacheAssociativity::None;
}

TCpuCacheAssociativity::TCpuCacheAssociativity(std::uint8_t index) : entry_(EntryAt(index)) {}

}  // namespace divir
