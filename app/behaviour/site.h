#pragma once
// The maker's web site and the program's version. Every address the program
// opens is the site's root followed by one of these paths.

#include <string>
#include <string_view>

namespace korvex::app {

// The project's version, given by the build (CMake's project version): the
// caption, the About window and the score address all show this one.
inline constexpr std::string_view kVersionText = KORVEX_VERSION;

// The site's root address with its trailing slash, fixed when the program is built.
std::string_view SiteBaseUrl();
// SiteBaseUrl followed by `path`.
std::string SiteAddress(std::string_view path);

namespace site_path {
inline constexpr std::string_view kScoreList = "korvex/cpulist.php";
inline constexpr std::string_view kScoreListThanks = "korvex/cpulist.php?v=ex";
inline constexpr std::string_view kDonation = "korvex/paypal.htm";
inline constexpr std::string_view kBandwidthMeter = "meter";
}  // namespace site_path

}  // namespace korvex::app
