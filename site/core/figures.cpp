/*
 * Summarises a group of machines from a list of speeds and their counts, without spreading it out
 * to one entry per machine. Total and SpeedAt treat the list as one sorted queue of machines;
 * Quantile finds places in that queue, and FiguresOf builds on it. The slowest-first order
 * matters: the place lookups and the front and back reads give wrong figures without it.
 */
#include "site/core/figures.h"

#include <cmath>

#include "site/core/store.h"

namespace korvex::site {
namespace {

std::int64_t Total(const SpeedCounts& counts) {
  std::int64_t total = 0;
  for (const auto& c : counts) total += c.machines;
  return total;
}

// The speed of the machine at place `index` (0 the slowest).
int SpeedAt(const SpeedCounts& counts, std::int64_t index) {
  for (const auto& c : counts) {
    if (index < c.machines) return c.speed;
    index -= c.machines;
  }
  return counts.empty() ? 0 : counts.back().speed;
}

}  // namespace

// Places run from 0 to total - 1 and may fall between two machines. With one machine at 1000 and
// three at 2000, p = 0.25 gives place 0.75, so the result is 1000 + 0.75 * 1000 = 1750.
double Quantile(const SpeedCounts& counts, double p) {
  const std::int64_t total = Total(counts);
  if (total == 0) return 0;
  const double place = p * static_cast<double>(total - 1);
  const auto below = static_cast<std::int64_t>(std::floor(place));
  const double low = SpeedAt(counts, below);
  // At p = 1 the place is already the last machine, so the upper neighbour is held there.
  const double high = SpeedAt(counts, std::min(below + 1, total - 1));
  return low + (place - static_cast<double>(below)) * (high - low);
}

std::optional<Figures> FiguresOf(const SpeedCounts& counts) {
  const std::int64_t total = Total(counts);
  if (total == 0) return std::nullopt;
  return Figures{total,
                 Quantile(counts, 0.5),
                 Quantile(counts, 0.25),
                 Quantile(counts, 0.75),
                 counts.front().speed,
                 counts.back().speed};
}

std::int64_t MachinesFaster(const SpeedCounts& counts, int speed) {
  std::int64_t faster = 0;
  for (const auto& c : counts)
    if (c.speed > speed) faster += c.machines;
  return faster;
}

Confidence ConfidenceOf(std::int64_t machines) {
  if (machines < kMediumConfidenceMachines) return Confidence::kLow;
  if (machines < kHighConfidenceMachines) return Confidence::kMedium;
  return Confidence::kHigh;
}

std::string_view ConfidenceName(Confidence confidence) {
  switch (confidence) {
    case Confidence::kLow: return "low";
    case Confidence::kMedium: return "medium";
    case Confidence::kHigh: return "high";
  }
  return "low";
}

SpeedBars BarsOf(const SpeedCounts& counts, int low, int high) {
  SpeedBars h;
  h.width = BucketWidth(std::max(high - low, 1));
  // Integer division drops the remainder: a low of 1230 with width 100 starts the bars at 1200.
  h.first_edge = low / h.width * h.width;
  // The extra bar holds `high` itself: from 1200 to 2000 by 100 makes 9 bars, the last starting at
  // 2000.
  h.bars.assign(static_cast<std::size_t>((high - h.first_edge) / h.width + 1), 0);
  for (const auto& c : counts) {
    if (c.speed < h.first_edge || c.speed > high) continue;
    h.bars[static_cast<std::size_t>((c.speed - h.first_edge) / h.width)] += c.machines;
  }
  return h;
}

}  // namespace korvex::site
