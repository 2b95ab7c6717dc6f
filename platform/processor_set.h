#pragma once
// A set of processors by number, as large as the machine is: the processors a
// thread (Linux) or the process (Windows) may run on. The library's own pins
// are 32-bit masks, processors 0 to 31; the affinity it saves before them and
// sets back afterwards is a whole set of this kind, so that no processor the
// caller had is lost on a machine of more.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class ProcessorSet {
 public:
  ProcessorSet() = default;
  // A copy of a set of processors below 64 touches no vector: the library
  // saves and sets back a set around every one of its pins.
  ProcessorSet(const ProcessorSet& other) : first_(other.first_) {
    if (!other.more_.empty()) more_ = other.more_;
  }
  ProcessorSet& operator=(const ProcessorSet& other) {
    first_ = other.first_;
    if (!other.more_.empty() || !more_.empty()) more_ = other.more_;
    return *this;
  }
  ProcessorSet(ProcessorSet&&) noexcept = default;
  ProcessorSet& operator=(ProcessorSet&&) noexcept = default;
  ~ProcessorSet() = default;
  // Processors 0 to 63, one bit each.
  static ProcessorSet FromMask(std::uint64_t mask);
  // Processors 0 to count - 1.
  static ProcessorSet FirstProcessors(std::size_t count);

  void Add(std::size_t processor);
  bool Contains(std::size_t processor) const;
  bool Empty() const { return first_ == 0 && more_.empty(); }
  std::size_t Count() const;
  // One past the highest processor in the set; 0 when it is empty.
  std::size_t End() const;
  std::optional<std::size_t> Lowest() const {
    // Nearly every set the library makes names processors below 64.
    if (first_ != 0) return static_cast<std::size_t>(std::countr_zero(first_));
    return LowestBeyondFirstWord();
  }
  // The processors below 32 (below 64), one bit each.
  std::uint32_t Mask32() const { return static_cast<std::uint32_t>(Mask64() & 0xFFFFFFFFU); }
  std::uint64_t Mask64() const { return first_; }

  friend ProcessorSet operator&(const ProcessorSet& a, const ProcessorSet& b);
  friend bool operator==(const ProcessorSet&, const ProcessorSet&) = default;

 private:
  // Word `index` of the set, 64 processors a word; 0 past its end.
  std::uint64_t Word(std::size_t index) const;
  std::size_t WordCount() const { return 1 + more_.size(); }
  void DropEmptyWords();
  std::optional<std::size_t> LowestBeyondFirstWord() const;

  // Processors 0 to 63 in the first word, held here, because a set is saved
  // and set again around every one of the library's pins and machines of more
  // are rare; the words after it, lowest first, never with a zero word at the
  // end, so that equal sets hold equal words.
  std::uint64_t first_ = 0;
  std::vector<std::uint64_t> more_;
};

}  // namespace platform
