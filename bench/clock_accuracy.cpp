// How exact Korvex's two clock measurements are: the main window's
// MeasureClockRate (500 ms) and the library's Speed Measured (200 ms), each run
// many times against the time-stamp counter's rate over a long window of
// CLOCK_MONOTONIC_RAW, once idle and once with another process keeping the
// other core busy; beside them the core clock under load. The reference is
// cross-checked with what the processor, hypervisor and kernel report.
//   clock_accuracy [RUNS] [REFERENCE_SECONDS]     (default 20 runs, 10 s)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/behaviour/clock_rate.h"
#include "bench/other_core_load.h"
#include "bench/reference_sources.h"
#include "bench/stats.h"
#include "bench/tsc_reference.h"
#include "cpu/diVir40.h"

namespace {

using korvex::bench::Summarise;

// Prints one table row. Errors are signed percentages of the reference, while the worst error is
// an absolute distance in MHz: 3003 against 3000 gives +0.1 % and 3 MHz. A negative runs_within
// leaves out the last cell.
void Row(const char* what, const char* load, const std::vector<double>& mhz, double reference, int runs_within) {
  std::vector<double> errors;
  double worst = 0;
  for (const double value : mhz) {
    errors.push_back((value - reference) / reference * 100.0);
    worst = std::max(worst, std::fabs(value - reference));
  }
  const auto e = Summarise(errors);
  const auto m = Summarise(mhz);
  std::printf("| %s | %s | %zu | %.2f | %+.4f %% | %.2f MHz (%.4f %%) | %.2f MHz |", what, load, mhz.size(), m.median,
              e.median, worst, worst / reference * 100.0, m.spread());
  if (runs_within >= 0) std::printf(" %d of %zu within 1 MHz |", runs_within, mhz.size());
  std::printf("\n");
}

// Runs the three measurements one after another under the same load, comparing each with the
// reference the caller took beforehand.
void Series(const char* load, int runs, double reference) {
  std::vector<double> window;
  for (int run = 0; run < runs; ++run) window.push_back(korvex::app::MeasureClockRate(platform::RealMachine()));
  Row("main window MeasureClockRate", load, window, reference, -1);
  // Reads the whole median error as oversleeping, since extra sleep lets the counter gather extra
  // ticks. A median of 3006 against 3000 is 0.2 % too high, which over 500 ms is 1 ms.
  const double overshoot_ms = (Summarise(window).median / reference - 1.0) * korvex::app::kMeasureMs;
  std::printf("|   (its 500 ms sleep overran by %.3f ms at the median) | | | | | | |\n", overshoot_ms);

  std::vector<double> library;
  int within = 0;
  for (int run = 0; run < runs; ++run) {
    library.push_back(divir::MeasureWholeMhz());
    // A run exactly 1 MHz away still counts as within.
    within += std::fabs(library.back() - reference) <= 1.0 ? 1 : 0;
  }
  Row("library Speed Measured", load, library, reference, within);

  std::vector<double> core;
  for (int run = 0; run < runs; ++run) {
    // Runs that yield no core clock are dropped, so the count printed below can be smaller than
    // the number asked for.
    if (const std::optional<divir::CoreClock> clock = divir::MeasureCoreClock(0)) core.push_back(clock->mhz);
  }
  const auto c = Summarise(core);
  // Shown as a ratio instead of an error, because cores may run faster or slower than the
  // time-stamp counter ticks.
  std::printf("| core clock (processor 0) | %s | %zu | %.1f | ratio to reference %.4f | | %.1f MHz (%.3f %%) |\n",
              load, core.size(), c.median, c.median / reference, c.spread(), 100.0 * c.spread() / c.median);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  // Text that is not a number becomes 0 in atoi and atof and is refused here. The negated
  // comparison also refuses NaN, which seconds <= 0 would let through.
  if (runs < 1 || !(seconds > 0)) {
    std::fprintf(stderr, "usage: clock_accuracy [RUNS] [REFERENCE_SECONDS]\n");
    return 2;
  }
  const double reference = korvex::bench::TscReferenceMhz(seconds);
  std::printf("reference: time-stamp counter over %.0f s of CLOCK_MONOTONIC_RAW: %.3f MHz\n", seconds, reference);
  for (const auto& rate : korvex::bench::ReportedTscRates()) {
    // A source without a rate still gets a line, with its note in place of the figures.
    if (rate.mhz) {
      std::printf("  %s: %.3f MHz (%+.4f %% from the reference) %s\n", rate.source.c_str(), *rate.mhz,
                  (*rate.mhz - reference) / reference * 100.0, rate.note.c_str());
    } else {
      std::printf("  %s: %s\n", rate.source.c_str(), rate.note.c_str());
    }
  }
  std::printf("\n| measurement | load | runs | median MHz | median error | worst error | spread | |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- | --- |\n");
  Series("idle", runs, reference);
  {
    // The load object lives for this block alone, so it is destroyed before the second reference
    // is taken. Its argument matches the processor whose core clock Series measures.
    const korvex::bench::OtherCoreLoad load(0);
    Series("other core busy", runs, reference);
  }
  // Both series were judged against the first reference, so a difference here shows how far the
  // yardstick itself moved during the runs.
  const double after = korvex::bench::TscReferenceMhz(seconds);
  std::printf("\nreference again after the runs: %.3f MHz (%+.4f %%)\n", after, (after - reference) / reference * 100.0);
  return 0;
}
