#include "platform/simulated/leaf_index.h"

namespace platform {
namespace {

// A range holds no more than 256 leaves (see ReadEveryLeaf); a recording that
// names a leaf beyond is answered from the record.
constexpr std::uint32_t kMostIndexed = 0x100;

std::vector<CpuidRegisters> RangeOf(const RecordedProcessor& processor, std::uint32_t base) {
  std::vector<CpuidRegisters> range;
  for (auto it = processor.leaves.lower_bound(base); it != processor.leaves.end(); ++it) {
    const std::uint32_t offset = it->first - base;
    if (offset >= kMostIndexed) break;
    range.resize(offset + 1);
    range[offset] = it->second;
  }
  return range;
}

}  // namespace

LeafIndex::LeafIndex(const RecordedProcessor& processor)
    : processor_(&processor), standard_(RangeOf(processor, 0)), extended_(RangeOf(processor, kExtendedBase)) {}

}  // namespace platform
