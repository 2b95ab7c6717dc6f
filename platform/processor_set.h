#pragma once
// A set of processors by number, as large as the machine is: the processors a
// thread (Linux) or the process (Windows) may run on. The library's own pins
// are 32-bit masks, processors 0 to 31; the affinity it saves before them and
// sets back afterwards is a whole set of this kind, so that no processor the
// caller had is lost on a machine of more.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class ProcessorSet {
 public:
  ProcessorSet() = default;
  // Processors 0 to 63, one bit each.
  static ProcessorSet FromMask(std::uint64_t mask);
  // Processors 0 to count - 1.
  static ProcessorSet FirstProcessors(std::size_t count);

  void Add(std::size_t processor);
  bool Contains(std::size_t processor) const;
  bool Empty() const { return words_.empty(); }
  std::size_t Count() const;
  // One past the highest processor in the set; 0 when it is empty.
  std::size_t End() const;
  std::optional<std::size_t> Lowest() const;
  // The processors below 32 (below 64), one bit each.
  std::uint32_t Mask32() const { return static_cast<std::uint32_t>(Mask64() & 0xFFFFFFFFU); }
  std::uint64_t Mask64() const { return words_.empty() ? 0 : words_.front(); }

  friend ProcessorSet operator&(const ProcessorSet& a, const ProcessorSet& b);
  friend bool operator==(const ProcessorSet&, const ProcessorSet&) = default;

 private:
  void DropEmptyWords();

  // 64 processors a word, lowest first; never a zero word at the end, so that
  // equal sets hold equal words.
  std::vector<std::uint64_t> words_;
};

}  // namespace platform
