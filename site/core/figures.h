#pragma once
// The figures of a group of machines (one processor's, or all of them),
// read from how many machines stand at each speed: the cost follows the
// number of distinct speeds, never the number of machines.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvex::site {

struct SpeedCount {
  int speed = 0;
  std::int64_t machines = 0;
};
// Slowest first, each speed once, every count above 0.
using SpeedCounts = std::vector<SpeedCount>;

struct Figures {
  std::int64_t machines = 0;
  double median = 0;
  double first_quartile = 0;
  double third_quartile = 0;
  int slowest = 0;
  int fastest = 0;
};

// nullopt when there are no machines.
std::optional<Figures> FiguresOf(const SpeedCounts& counts);

// The value below which a share `p` (0..1) of the machines lies, interpolated
// between the two nearest machines (so the median of 1000 and 2000 is 1500).
double Quantile(const SpeedCounts& counts, double p);

// Machines strictly faster than `speed`.
std::int64_t MachinesFaster(const SpeedCounts& counts, int speed);

// How far figures over `machines` machines can be trusted.
enum class Confidence { kLow, kMedium, kHigh };
inline constexpr std::int64_t kMediumConfidenceMachines = 5;
inline constexpr std::int64_t kHighConfidenceMachines = 20;
Confidence ConfidenceOf(std::int64_t machines);
std::string_view ConfidenceName(Confidence confidence);  // "low", "medium", "high"

// Bars of one width over [low, high]: a round width giving at most about a
// dozen bars; every bar from the first to the last, empty ones too, so that
// two histograms drawn with the same low and high share one scale.
struct SpeedBars {
  int width = 1;
  int first_edge = 0;                 // lower edge of the first bar
  std::vector<std::int64_t> bars;     // machines in [first_edge + i * width, first_edge + (i + 1) * width)
};
SpeedBars BarsOf(const SpeedCounts& counts, int low, int high);

}  // namespace korvex::site
