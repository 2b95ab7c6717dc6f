#include "bench/tsc_reference.h"

#include <time.h>
#include <x86intrin.h>

#include <chrono>
#include <thread>

namespace korvex::bench {
namespace {

double RawSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double TscReferenceMhz(double seconds) {
  // Each end reads the counter between two clock reads, so a preemption
  // there would show as a wide bracket; over seconds it is negligible.
  const double t0 = RawSeconds();
  const unsigned long long c0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double t1 = RawSeconds();
  const unsigned long long c1 = __rdtsc();
  return static_cast<double>(c1 - c0) / (t1 - t0) / 1e6;
}

}  // namespace korvex::bench
