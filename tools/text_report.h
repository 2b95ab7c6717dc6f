#pragma once
// The report for people, laid out like lscpu: one label a line, the values
// in one column, a section per processor.

#include <string>

#include "tools/report_facts.h"

namespace korvex::report {

// The text of a document made by CollectReport. Texts from the processor
// show their control characters as \xNN.
std::string RenderText(const Document& report);

}  // namespace korvex::report
