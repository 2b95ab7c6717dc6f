#pragma once
// The site's own style sheet and the bandwidth meter's script, served as
// files so the content security policy can forbid every inline one.

#include <string_view>

namespace korvex::site {

std::string_view StyleSheet();
std::string_view MeterScript();
std::string_view RobotsText();

}  // namespace korvex::site
