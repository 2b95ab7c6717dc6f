#pragma once
// The site's icon, so a browser's first visit asks for it and finds one.

#include <string_view>

namespace korvex::site {

// A 16 x 16 Windows icon (.ico, 32 bits a pixel): three rising bars, the
// score table's, on the header's blue.
std::string_view FaviconIcon();

}  // namespace korvex::site
