/*
 * Keeps processor p as bit p % 64 of word p / 64. Each way of building a set leaves its last word
 * nonzero, which Empty(), End() and equality rely on.
 */
#include "platform/processor_set.h"

#include <algorithm>
#include <bit>

namespace platform {
namespace {
constexpr std::size_t kWordBits = 64;
}

ProcessorSet ProcessorSet::FromMask(std::uint64_t mask) {
  ProcessorSet set;
  if (mask != 0) set.words_.push_back(mask);
  return set;
}

ProcessorSet ProcessorSet::FirstProcessors(std::size_t count) {
  ProcessorSet set;
  set.words_.assign(count / kWordBits, ~std::uint64_t{0});
  // For 70 processors, one full word is followed by (1 << 6) - 1 = 0x3F; at 64 no zero word is
  // added.
  if (count % kWordBits != 0) set.words_.push_back((std::uint64_t{1} << (count % kWordBits)) - 1U);
  return set;
}

void ProcessorSet::Add(std::size_t processor) {
  const std::size_t word = processor / kWordBits;
  if (words_.size() <= word) words_.resize(word + 1, 0);
  words_[word] |= std::uint64_t{1} << (processor % kWordBits);
}

bool ProcessorSet::Contains(std::size_t processor) const {
  const std::size_t word = processor / kWordBits;
  return word < words_.size() && ((words_[word] >> (processor % kWordBits)) & 1U) != 0;
}

std::size_t ProcessorSet::Count() const {
  std::size_t count = 0;
  for (const std::uint64_t word : words_) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

std::size_t ProcessorSet::End() const {
  if (words_.empty()) return 0;
  // The set {0, 5} has 58 leading zeros, so this gives 64 - 58 = 6.
  return words_.size() * kWordBits - static_cast<std::size_t>(std::countl_zero(words_.back()));
}

std::optional<std::size_t> ProcessorSet::Lowest() const {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    // Lower words may be zero: {70} skips word 0 and yields 64 + 6.
    if (words_[i] != 0) return i * kWordBits + static_cast<std::size_t>(std::countr_zero(words_[i]));
  }
  return std::nullopt;
}

ProcessorSet operator&(const ProcessorSet& a, const ProcessorSet& b) {
  ProcessorSet both;
  both.words_.resize(std::min(a.words_.size(), b.words_.size()));
  for (std::size_t i = 0; i < both.words_.size(); ++i) both.words_[i] = a.words_[i] & b.words_[i];
  // {1, 70} & {1, 80} leaves word 1 zero; untrimmed, the result would differ from {1}.
  both.DropEmptyWords();
  return both;
}

void ProcessorSet::DropEmptyWords() {
  while (!words_.empty() && words_.back() == 0) words_.pop_back();
}

}  // namespace platform
