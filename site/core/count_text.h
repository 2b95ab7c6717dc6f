#pragma once
// A count said with its noun, for pages and for the command line alike.

#include <cstdint>
#include <string>

namespace korvex::site {

// "1 machine", "2 machines": a count with its noun.
std::string Count(std::int64_t n, const char* one, const char* many);

}  // namespace korvex::site
