#pragma once
// The chart above the score table, drawn on the server as SVG (no script):
// how the submitted speeds are spread, and the fastest processor names.

#include <string>

#include "site/core/store.h"
#include "site/web/markup.h"

namespace korvex::site {

Markup SpreadChart(const Spread& spread);

}  // namespace korvex::site
