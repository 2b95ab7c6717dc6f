#pragma once
// A recorded processor's answers laid out for the questions asked most: the
// sub-leaf 0 registers of the standard and extended leaves in two arrays
// indexed by leaf, and every other question answered by the record itself.
// The library asks a snapshot thousands of times a report, nearly all of it
// leaf 0, leaf 1 and the extended range's first leaves.

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/simulated/cpuid_dump.h"

namespace platform {

class LeafIndex {
 public:
  // `processor` must outlive the index.
  explicit LeafIndex(const RecordedProcessor& processor);

  // What processor.Answer(leaf, subleaf) answers.
  CpuidRegisters Answer(std::uint32_t leaf, std::uint32_t subleaf) const {
    if (subleaf == 0) {
      if (leaf < standard_.size()) return standard_[leaf];
      if (leaf - kExtendedBase < extended_.size()) return extended_[leaf - kExtendedBase];
    }
    return processor_->Answer(leaf, subleaf);
  }

 private:
  static constexpr std::uint32_t kExtendedBase = 0x80000000U;

  const RecordedProcessor* processor_;
  // Leaves from the range's first up to its highest recorded one (at most
  // 256 of them); zeros where a leaf between was not recorded, as Answer
  // gives for it.
  std::vector<CpuidRegisters> standard_;
  std::vector<CpuidRegisters> extended_;
};

}  // namespace platform
