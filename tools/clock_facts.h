#pragma once
// The report's clocks: every processor's core clock alone and all at once
// with its spread, the second method's figure or why there is none, the
// rated clock, the counter's rate as each source states it, and whether the
// machine is a virtual one.

#include <cstdint>
#include <optional>
#include <vector>

#include "cpu/diVir40.h"
#include "tools/fact_sink.h"
#include "tools/report_facts.h"

namespace korvex::report {

struct MeasuredClocks {
  bool measured = false;  // false with --no-speed
  // Speed (the library's 200 ms measurement), one for each processor.
  std::vector<divir::Ref<divir::IProcessorSpeedInformation>> speeds;
  std::optional<double> tsc_mhz;  // the counter's rate, where the machine runs code
  std::vector<divir::ProcessorClock> clocks;  // the same order; empty on a replay
  bool all_core = false;
};

// Measures `processors` as the request says: nothing with --no-speed; Speed
// only on a replay; otherwise Speed of every processor at once (each sleeps,
// so running them together changes nothing), then each processor alone, then
// all of them together unless the request names one.
MeasuredClocks MeasureClocks(const std::vector<std::uint8_t>& processors, const FactsRequest& request);

// The "clocks" object of the `i`-th measured processor.
void ProcessorClockFacts(FactSink& sink, std::uint8_t index, const MeasuredClocks& measured, std::size_t i,
                         bool from_dump);
// "clock_sources" and "core_type_clocks", as members of the report's
// "machine" open in `sink`.
void MachineClockFacts(FactSink& sink, const std::vector<std::uint8_t>& processors, const MeasuredClocks& measured);

}  // namespace korvex::report
