#pragma once
// The report's clocks block for people: the processors in a compact table
// (alone, all at once, their spreads, the second method, the rated share),
// then per core type, the all-core figure, the rated clock, the counter's
// rate by source, the method and the virtual machine.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tools/report_facts.h"

namespace korvex::report {

// Label and value, a line each; a line without a label continues the one
// before it or is a row of the table. No value is wider than `value_width`.
using LabelledLines = std::vector<std::pair<std::string, std::string>>;
LabelledLines ClockLines(const Document& report, std::size_t value_width);

}  // namespace korvex::report
