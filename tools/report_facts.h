#pragma once
// Everything the library knows about the processors, gathered into the
// report's JSON document. Each value is what one library operation returns;
// the text report is written from the same document.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace korvex::report {

struct MeasuredClocks;

// Keys keep the order they were written in.
using Document = nlohmann::ordered_json;

// Told what the measurement is doing now; an empty text when it is done.
using ProgressLine = std::function<void(const std::string& text)>;

struct FactsRequest {
  bool from_dump = false;                 // "source": "dump" rather than "machine"
  bool measure_speed = true;              // the clocks: Speed (200 ms) and each core's clock alone and all at once
  std::optional<std::uint8_t> processor;  // only this one, alone; every processor when empty
  ProgressLine progress;                  // where to say how far the measurement is, if anywhere
};

// The library numbers processors with 8 bits: it reaches 0 to 255 only.
inline constexpr std::uint32_t kMostAddressableProcessors = 256;
// Its pins are 32-bit masks: processors 0 to 31 can be chosen, and the facts
// of any beyond are read wherever the report runs.
inline constexpr std::uint32_t kMostPinnableProcessors = 32;

// Processors the report can name: the library's count, at most 256.
std::uint32_t AddressableProcessors();

// The document for the machine the library runs on now, in its parts: the
// clocks measured and everything but the processors gathered when it is
// made, each processor's facts when asked for, so that a writer can write and
// drop them one at a time (a whole document of 256 processors touched
// thousands of fresh pages).
class ReportFacts {
 public:
  explicit ReportFacts(const FactsRequest& request);
  ~ReportFacts();
  ReportFacts(const ReportFacts&) = delete;
  ReportFacts& operator=(const ReportFacts&) = delete;

  // The document's members before "processors", once.
  Document TakeHead();
  // The processors shown: every one, or the one asked for.
  std::size_t ProcessorsShown() const { return indices_.size(); }
  // The facts of the i-th processor shown.
  Document Processor(std::size_t i) const;

 private:
  FactsRequest request_;
  std::vector<std::uint8_t> indices_;
  std::unique_ptr<const MeasuredClocks> clocks_;
  Document head_;
};

// The key of the processors' array, the document's last member.
inline constexpr const char* kProcessorsKey = "processors";

// The whole document at once.
Document CollectReport(const FactsRequest& request);

}  // namespace korvex::report
