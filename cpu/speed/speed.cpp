/*
 * Measures the clock rate by counting time-stamp cycles over a timed pause, then rounds it to a
 * usual nominal rate. Constructing the speed object runs the whole measurement, and ModelRating
 * later uses the stored nominal rate.
 */
#include "cpu/speed/speed.h"

#include <array>
#include <cmath>

#include "cpu/naming/model_rating.h"

namespace divir {
namespace {

// The closing 100 exceeds any remainder of a division by 100, so the search in NormaliseMhz ends
// inside the array.
constexpr std::array<std::int32_t, 12> kNominalSteps = {0, 17, 20, 33, 50, 60, 66, 67, 80, 83, 90, 100};

}  // namespace

double MeasureClockMhz(platform::Machine& machine) {
  // Both ends read the time-stamp counter before the high-resolution counter.
  const std::uint64_t t0 = machine.TimeStampCounter();
  const std::int64_t c0 = machine.PerformanceCounter();
  const std::uint32_t k0 = machine.TickCountMs();
  machine.SleepMs(200);
  // Waits on if the sleep ended early; the unsigned difference stays right when the tick count
  // wraps.
  while (machine.TickCountMs() - k0 < 5U) {
  }
  const std::uint64_t t1 = machine.TimeStampCounter();
  const std::int64_t c1 = machine.PerformanceCounter();
  const std::int64_t frequency = machine.PerformanceFrequency();

  const auto cycles = static_cast<std::int64_t>(t1 - t0);
  const std::int64_t counts = c1 - c0;
  if (frequency == 0 || counts == 0) return 0.0;
  // With a frequency of 10000000, 2000000 counts are 0.2 seconds, and 200000000 cycles in that
  // time give 1000 MHz.
  const long double seconds = static_cast<long double>(counts) / static_cast<long double>(frequency);
  return static_cast<double>(static_cast<long double>(cycles) / seconds / 1000000.0L);
}

std::uint32_t MeasureWholeMhz() {
  platform::Machine& machine = platform::CurrentMachine();
  double result_mhz = 0.0;
  machine.RunAtTimeCriticalPriority([&] { result_mhz = MeasureClockMhz(machine); });
  // A counter that ran backwards or a rate beyond 32 bits is no measurement.
  if (!(result_mhz >= 0.0) || result_mhz >= 4294967296.0) return 0;
  return static_cast<std::uint32_t>(result_mhz);
}

// Rounds the last two digits to the nearer step, upward on a tie: 1331 becomes 1333, 1355 becomes
// 1360 and 1399 becomes 1400.
std::uint32_t NormaliseMhz(std::uint32_t mhz) {
  const auto r = static_cast<std::int32_t>(mhz % 100U);
  std::size_t upper = 1;
  while (kNominalSteps[upper] <= r) ++upper;
  const std::int32_t lower_step = kNominalSteps[upper - 1];
  const std::int32_t upper_step = kNominalSteps[upper];
  if (r - lower_step < upper_step - r) return mhz - static_cast<std::uint32_t>(r - lower_step);
  return mhz + static_cast<std::uint32_t>(upper_step - r);
}

TProcessorSpeedInformation::TProcessorSpeedInformation(std::uint8_t processor)
    : processor_(processor), measured_mhz_(MeasureWholeMhz()), nominal_mhz_(NormaliseMhz(measured_mhz_)) {}

std::string TProcessorSpeedInformation::ModelRating() const { return AmdModelRating(processor_, nominal_mhz_); }

}  // namespace divir
