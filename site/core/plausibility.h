#pragma once
// Whether a submission's speed can be what it says it is, judged only from
// the submission itself. An implausible score stays in the table with its
// reason shown, and is left out of every figure (medians, quartiles,
// percentiles, the confidence count, the chart of the fastest).

#include <string>
#include <string_view>

namespace korvex::site {

// No x86 processor has run faster than about 9.1 GHz, even cooled with
// liquid nitrogen; a measured speed above this is a faulty measurement.
inline constexpr int kFastestPlausibleSpeed = 10000;

struct Plausibility {
  bool plausible = true;
  std::string reason;  // empty when plausible; a sentence for the page otherwise
};

// `speed` in MHz; the other texts as submitted.
Plausibility JudgePlausibility(int speed, std::string_view cpu_name, std::string_view vendor,
                               std::string_view signature);

}  // namespace korvex::site
