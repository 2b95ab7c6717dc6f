#pragma once
// The texts the site's load program searches for, from rare to common in
// bench/seed_scores.cpp's processor mix (it prints each one's share).

#include <array>
#include <string_view>

namespace korvex::bench {

inline constexpr std::array<std::string_view, 20> kSearchTerms{
    "crusoe", "via",    "phenom",   "epyc",      "fx(tm)",  "i9-1",     "xeon",      "celeron", "athlon", "duo",
    "i5-4",   "ryzen 5", "x 6-core", "quad-core", "8-core", "ryzen", "i7-", "processor", "intel", "core(tm) i"};

// The one-address phase's searches: about 1 % of machines, and about half.
inline constexpr std::string_view kRareTerm = "phenom";
inline constexpr std::string_view kCommonTerm = "core(tm) i";

}  // namespace korvex::bench
