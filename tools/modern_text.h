#pragma once
// Today's facts in the report for people: a summary of the machine at the
// top, like lscpu's, and each processor's facts, processors that agree
// named once as a range.

#include "tools/report_facts.h"
#include "tools/text_writer.h"

namespace korvex::report {

void SummaryLines(Writer& out, const Document& report);

// One section per set of processors whose facts agree, but for their places.
void ModernSections(Writer& out, const Document& report);

}  // namespace korvex::report
