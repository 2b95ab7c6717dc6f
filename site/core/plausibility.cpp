#include "site/core/plausibility.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace korvex::site {
namespace {

// The clock a processor name states, in MHz: "@ 3.60GHz", "2.4 GHz",
// "1400MHz". The last such figure in the name counts.
std::optional<double> StatedClock(std::string_view name) {
  std::optional<double> stated;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(name[at]); };
    // A figure starts at a digit that does not continue a word or a number.
    if (!std::isdigit(byte(i)) || (i > 0 && (std::isalnum(byte(i - 1)) || name[i - 1] == '.'))) continue;
    std::size_t end = i;
    while (end < name.size() && (std::isdigit(byte(end)) || name[end] == '.')) ++end;
    double value = 0;
    if (std::from_chars(name.data() + i, name.data() + end, value).ec != std::errc{}) continue;
    std::size_t unit = end;
    while (unit < name.size() && name[unit] == ' ') ++unit;
    const auto lower = [&](std::size_t at) {
      return at < name.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[at]))) : '\0';
    };
    // The unit ends a word: "2GHzX" is a model, not a clock.
    if (lower(unit + 1) != 'h' || lower(unit + 2) != 'z' || std::isalnum(static_cast<unsigned char>(lower(unit + 3))))
      continue;
    if (lower(unit) == 'g') stated = value * 1000;
    if (lower(unit) == 'm') stated = value;
  }
  if (stated && *stated <= 0) return std::nullopt;
  return stated;
}

std::optional<int> SignatureFamily(std::string_view signature) {
  constexpr std::string_view kPrefix = "x86 Family ";
  if (!signature.starts_with(kPrefix)) return std::nullopt;
  const char* first = signature.data() + kPrefix.size();
  int family = 0;
  const auto [end, error] = std::from_chars(first, signature.data() + signature.size(), family);
  if (error != std::errc{} || end == first) return std::nullopt;
  return family;
}

// The families (base and extended folded together) each big vendor has
// made. A family another vendor uses, or none uses, cannot be this vendor's;
// the table grows when a vendor ships a new family.
struct VendorFamilies {
  std::string_view vendor;
  std::array<int, 13> families;  // unused places hold 0
};
constexpr std::array<VendorFamilies, 2> kVendorFamilies{{
    {"Intel Corporation", {3, 4, 5, 6, 7, 11, 15, 18, 19}},
    {"Advanced Micro Devices", {4, 5, 6, 15, 16, 17, 18, 20, 21, 22, 23, 25, 26}},
}};

bool FamilyBelongs(std::string_view vendor, int family) {
  for (const auto& row : kVendorFamilies) {
    if (row.vendor != vendor) continue;
    return std::find(row.families.begin(), row.families.end(), family) != row.families.end() && family != 0;
  }
  return true;  // other vendors made too few kinds to judge by
}

std::string Mhz(double mhz) { return std::to_string(static_cast<long long>(mhz + 0.5)) + " MHz"; }

}  // namespace

Plausibility JudgePlausibility(int speed, std::string_view cpu_name, std::string_view vendor,
                               std::string_view signature) {
  if (speed > kFastestPlausibleSpeed) {
    return {false, "The measured " + std::to_string(speed) + " MHz is faster than any x86 processor has run (above " +
                       std::to_string(kFastestPlausibleSpeed) + " MHz)."};
  }
  if (const auto stated = StatedClock(cpu_name)) {
    // Below half the stated clock a processor is not running flat out; a turbo
    // adds at most about 3 GHz to the base clock of any x86 part so far
    // (laptop parts at 1.0 GHz base reach 3.6 GHz), and at least half of it.
    const double low = *stated / 2;
    const double high = std::max(*stated * 1.5, *stated + 3000);
    if (speed < low || speed > high) {
      return {false, "The name states " + Mhz(*stated) + ", and the measured " + std::to_string(speed) +
                         " MHz is outside " + Mhz(low) + " to " + Mhz(high) + "."};
    }
  }
  if (const auto family = SignatureFamily(signature); family && !FamilyBelongs(vendor, *family)) {
    return {false, "The signature's family " + std::to_string(*family) + " is not one " + std::string(vendor) +
                       " has made."};
  }
  return {};
}

}  // namespace korvex::site
