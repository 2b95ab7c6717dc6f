#include "platform/processor_set.h"

#include <algorithm>
#include <bit>

namespace platform {
namespace {
constexpr std::size_t kWordBits = 64;
}

ProcessorSet ProcessorSet::FromMask(std::uint64_t mask) {
  ProcessorSet set;
  set.first_ = mask;
  return set;
}

ProcessorSet ProcessorSet::FirstProcessors(std::size_t count) {
  ProcessorSet set;
  for (std::size_t processor = 0; processor < count; ++processor) set.Add(processor);
  return set;
}

std::uint64_t ProcessorSet::Word(std::size_t index) const {
  if (index == 0) return first_;
  return index - 1 < more_.size() ? more_[index - 1] : 0;
}

void ProcessorSet::Add(std::size_t processor) {
  const std::size_t word = processor / kWordBits;
  const std::uint64_t bit = std::uint64_t{1} << (processor % kWordBits);
  if (word == 0) {
    first_ |= bit;
    return;
  }
  if (more_.size() < word) more_.resize(word, 0);
  more_[word - 1] |= bit;
}

bool ProcessorSet::Contains(std::size_t processor) const {
  return ((Word(processor / kWordBits) >> (processor % kWordBits)) & 1U) != 0;
}

std::size_t ProcessorSet::Count() const {
  std::size_t count = static_cast<std::size_t>(std::popcount(first_));
  for (const std::uint64_t word : more_) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

std::size_t ProcessorSet::End() const {
  const std::uint64_t last = Word(WordCount() - 1);
  if (last == 0) return 0;  // only when the set is empty: `more_` ends in a word that is not 0
  return WordCount() * kWordBits - static_cast<std::size_t>(std::countl_zero(last));
}

std::optional<std::size_t> ProcessorSet::LowestBeyondFirstWord() const {
  for (std::size_t i = 1; i < WordCount(); ++i) {
    if (Word(i) != 0) return i * kWordBits + static_cast<std::size_t>(std::countr_zero(Word(i)));
  }
  return std::nullopt;
}

ProcessorSet operator&(const ProcessorSet& a, const ProcessorSet& b) {
  ProcessorSet both;
  both.first_ = a.first_ & b.first_;
  both.more_.resize(std::min(a.more_.size(), b.more_.size()));
  for (std::size_t i = 0; i < both.more_.size(); ++i) both.more_[i] = a.more_[i] & b.more_[i];
  both.DropEmptyWords();
  return both;
}

void ProcessorSet::DropEmptyWords() {
  while (!more_.empty() && more_.back() == 0) more_.pop_back();
}

}  // namespace platform
