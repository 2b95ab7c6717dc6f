/*
 * Sorts its own copy of the measurements, leaving the caller's order alone, and reads the figures
 * from it; an empty list gives zeros.
 */
#pragma once
// Median, extremes and spread of repeated measurements.

#include <algorithm>
#include <vector>

namespace korvex::bench {

struct Summary {
  double median = 0;
  double min = 0;
  double max = 0;
  double spread() const { return max - min; }
};

inline Summary Summarise(std::vector<double> values) {
  Summary summary;
  if (values.empty()) return summary;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // Four values 1, 3, 4, 10 give 3.5.
  summary.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
  summary.min = values.front();
  summary.max = values.back();
  return summary;
}

}  // namespace korvex::bench
