#pragma once
// A line on the terminal's standard error that says how far the clock
// measurement is, rewritten in place and wiped when it is done.

#include <ostream>

#include "tools/report_facts.h"

namespace korvex::report {

// Each text over the last on one line of `err`; an empty text wipes it.
ProgressLine ProgressTo(std::ostream& err);
// ProgressTo(err) when the process's standard error is a terminal; nothing
// at all otherwise (a file or a pipe gets no progress).
ProgressLine ProgressOnTerminal(std::ostream& err);

}  // namespace korvex::report
