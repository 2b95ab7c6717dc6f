#include "site/core/count_text.h"

namespace korvex::site {

std::string Count(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace korvex::site
