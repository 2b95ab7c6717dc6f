/*
 * Reads a brand string by running consecutive CPUID leaves and joining their characters, and trims
 * such text in a separate step. The reader does not test whether the leaves exist, so its caller
 * compares the highest reported leaf first.
 */
#include "cpu/naming/brand_string.h"

#include "cpu/core/cpuid.h"
#include "cpu/library/library.h"

namespace divir {
namespace {

struct BrandLeaves {
  std::uint32_t first;
  std::uint32_t last;
};

constexpr BrandLeaves kStandardBrandLeaves = {0x80000002U, 0x80000004U};
constexpr BrandLeaves kTransmetaBrandLeaves = {0x80860003U, 0x80860006U};

// Compared as an unsigned byte: characters of code 128 and above are text.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32U; }

}  // namespace

std::string TProcessorNameDetect::AsString() const {
  const bool transmeta = GlobalCpu().Processors(processor_)->Vendor()->VendorId() == CpuVendorId::Transmeta;
  const BrandLeaves leaves = transmeta ? kTransmetaBrandLeaves : kStandardBrandLeaves;
  std::string text;
  for (std::uint32_t leaf = leaves.first; leaf <= leaves.last; ++leaf) text += RunCpuid(processor_, leaf)->AsChars();
  return text;
}

// Text of blanks alone moves begin up to end, so the second loop stops at once and the result is
// empty.
std::string TrimBrandString(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace divir
