#pragma once
// Everything the library knows about the processors, gathered for the
// report's JSON and its document. Each value is what one library operation
// returns; the text report is written from the document.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace korvex::report {

class FactSink;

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

// Everything the report tells of the machine the library runs on now, into
// `sink` as one object: the clocks are measured first, then every fact is
// gathered as it is written, a processor after the other.
void GatherReport(const FactsRequest& request, FactSink& sink);

// The whole report as a document.
Document CollectReport(const FactsRequest& request);

}  // namespace korvex::report
