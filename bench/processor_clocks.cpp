// Every processor's core clock as the library measures it, alone and all at
// once, against a reference of this benchmark's own (a pinned loop of
// dependent increments, timed against CLOCK_MONOTONIC_RAW in runs ten times
// longer), the second method where the machine has one, and what the whole
// measurement costs.
//   processor_clocks [ROUNDS]      (default 3)
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/stats.h"
#include "cpu/diVir40.h"
#include "tools/report_facts.h"

namespace {

using korvex::bench::Summarise;

// Seconds on a clock that time synchronisation does not slew, so a rate computed from it is not
// bent by an adjustment during a run.
double RawSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Pins the calling thread alone, so each measuring thread calls it first, before it warms up its
// processor.
void PinTo(std::uint32_t processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Increments, each needing the one before: one cycle each on every core of
// today, written apart from the library's chain (another instruction, another
// unrolling, another timer, longer runs).
void Increments(std::uint64_t blocks) {
  std::uint64_t value = 0;
  // `value` is both input and output, which makes one unbroken chain of 200 increments per block;
  // the countdown and the jump do not feed into it. `blocks` must be at least 1, because the count
  // is decremented before it is tested and 0 would wrap around.
  asm volatile(
      "1:\n\t"
      ".rept 200\n\t"
      "inc %[value]\n\t"
      ".endr\n\t"
      "dec %[blocks]\n\t"
      "jnz 1b"
      : [value] "+r"(value), [blocks] "+r"(blocks)
      :
      : "cc");
}

// The median of 20 runs of about 2 ms each after 30 ms of warming up, MHz.
double ReferenceMhz() {
  // 25,000 blocks of 200 increments; at 2.5 GHz the 5 million take 2 ms.
  constexpr std::uint64_t kBlocks = 25'000;  // 5 million increments
  const double warm_until = RawSeconds() + 0.03;
  while (RawSeconds() < warm_until) Increments(kBlocks);
  std::vector<double> rates;
  for (int run = 0; run < 20; ++run) {
    const double start = RawSeconds();
    Increments(kBlocks);
    // One increment per cycle turns increments per second into the clock: 5 million in 1.25 ms is
    // 4000 MHz.
    rates.push_back(static_cast<double>(kBlocks) * 200.0 / (RawSeconds() - start) / 1e6);
  }
  return Summarise(rates).median;
}

// Each thread is joined before the next is made, so one processor at a time carries the load.
// Pinning happens in these threads, which leaves the caller's affinity as it was.
std::vector<double> ReferenceAlone(std::uint32_t count) {
  std::vector<double> mhz(count);
  for (std::uint32_t p = 0; p < count; ++p) {
    std::thread([&, p] {
      PinTo(p);
      mhz[p] = ReferenceMhz();
    }).join();
  }
  return mhz;
}

// Each thread writes its own element of a vector already at full size, so no lock is needed; the
// joins come before the result is read.
std::vector<double> ReferenceTogether(std::uint32_t count) {
  std::vector<double> mhz(count);
  std::barrier<> start(count);
  std::vector<std::thread> threads;
  for (std::uint32_t p = 0; p < count; ++p) {
    threads.emplace_back([&, p] {
      PinTo(p);
      // Nobody starts until all `count` threads are pinned, so the warming up begins together and
      // the processors are loaded at the same time.
      start.arrive_and_wait();
      mhz[p] = ReferenceMhz();
    });
  }
  for (std::thread& thread : threads) thread.join();
  return mhz;
}

// Signed: 3030 against 3000 gives +1.0. Round() takes the absolute value where it looks for the
// worst.
double PercentOff(double value, double reference) { return (value - reference) / reference * 100.0; }

// The library's measurement and the two references run one after another, so none of them loads
// the processors while another is being timed.
void Round(int round, std::uint32_t count) {
  std::vector<std::uint32_t> processors(count);
  for (std::uint32_t p = 0; p < count; ++p) processors[p] = p;
  const double start = RawSeconds();
  const auto clocks =
      divir::MeasureProcessorClocks(platform::CurrentMachine(), processors, divir::RunAdditionChain, true);
  const double seconds = RawSeconds() - start;
  const std::vector<double> alone = ReferenceAlone(count);
  const std::vector<double> together = ReferenceTogether(count);
  // Each processor is held against the median over the processors, so one disturbed reference does
  // not shift the comparison; its own reference is printed beside it.
  const double alone_median = Summarise(alone).median;
  const double together_median = Summarise(together).median;

  std::printf("\nround %d: the library's alone and all-core measurement of %u processors took %.2f s (%.3f s each)\n",
              round, count, seconds, seconds / count);
  std::printf("reference median %.1f MHz alone, %.1f MHz all at once\n", alone_median, together_median);
  std::printf("| processor | alone MHz | spread | vs reference median | all-core MHz | spread | vs reference median "
              "| reference alone | second method |\n|---|---|---|---|---|---|---|---|---|\n");
  double worst_alone = 0, worst_together = 0, worst_spread = 0, worst_agreement = 0;
  bool any_counter = false;
  for (std::uint32_t p = 0; p < count; ++p) {
    const auto& c = clocks[p];
    // A processor lacking either measurement gets a row but stays out of the worst figures.
    if (!c.alone || !c.all_core) {
      std::printf("| %u | not measured | | | | | | | |\n", p);
      continue;
    }
    const double off_alone = PercentOff(c.alone->mhz, alone_median);
    const double off_together = PercentOff(c.all_core->mhz, together_median);
    worst_alone = std::max(worst_alone, std::abs(off_alone));
    worst_together = std::max(worst_together, std::abs(off_together));
    worst_spread = std::max({worst_spread, c.alone->spread_pct, c.all_core->spread_pct});
    std::string second = "none";
    if (c.alone->counter_mhz) {
      any_counter = true;
      // Compares the library's two methods with each other, without this benchmark's reference.
      const double agreement = PercentOff(c.alone->mhz, *c.alone->counter_mhz);
      worst_agreement = std::max(worst_agreement, std::abs(agreement));
      char text[64];
      std::snprintf(text, sizeof text, "%.1f MHz (%+.2f %%)", *c.alone->counter_mhz, agreement);
      second = text;
    }
    std::printf("| %u | %.1f | %.2f %% | %+.2f %% | %.1f | %.2f %% | %+.2f %% | %.1f | %s |\n", p, c.alone->mhz,
                c.alone->spread_pct, off_alone, c.all_core->mhz, c.all_core->spread_pct, off_together, alone[p],
                second.c_str());
  }
  std::printf("worst: alone %.2f %% and all-core %.2f %% from the reference median, spread %.2f %%", worst_alone,
              worst_together, worst_spread);
  if (any_counter) std::printf(", chain against second method %.2f %%", worst_agreement);
  std::printf("\nmethod: %s\n", clocks.empty() ? "" : clocks.front().method.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  // Text that is not a number becomes 0 in atoi and ends here as well.
  if (rounds < 1) {
    std::fprintf(stderr, "usage: processor_clocks [ROUNDS]\n");
    return 2;
  }
  // At most 256 processors are measured, which also bounds the threads started at once.
  const std::uint32_t count = std::min<std::uint32_t>(platform::CurrentMachine().ProcessorCount(), 256);
  for (int round = 1; round <= rounds; ++round) Round(round, count);

  // The report's whole measurement, as korvex-report makes it: every
  // processor's Speed at once, the counter's rate, each core alone, all together.
  korvex::report::FactsRequest request;
  // The same facts are collected twice, with the request as it comes and then with measure_speed
  // off; the difference is the price of measuring. With 5.2 s and 0.2 s that is 5.0 s, or 0.625 s
  // each on 8 processors.
  const double start = RawSeconds();
  const korvex::report::Document report = korvex::report::CollectReport(request);
  const double seconds = RawSeconds() - start;
  std::printf("\nthe report's facts with every clock measured: %.2f s for %u processors (%.3f s each)\n", seconds,
              count, seconds / count);
  request.measure_speed = false;
  const double bare_start = RawSeconds();
  korvex::report::CollectReport(request);
  const double bare = RawSeconds() - bare_start;
  std::printf("without measuring: %.2f s, so the measurement itself %.2f s (%.3f s each)\n", bare, seconds - bare,
              (seconds - bare) / count);
  // A report without processors makes the exit code 1, so a script can tell that nothing was
  // identified.
  return report["processors"].empty() ? 1 : 0;
}
