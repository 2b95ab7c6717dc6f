/*
 * Turns the table address's query into a TableFilter, or into a Rejection for the first pair at
 * fault. Each pair passes the same tests in order (key readable, key known, not seen before, value
 * readable, no control or direction characters) before its own key's rule applies. A key that is
 * absent leaves the filter's default.
 */
#include "site/core/table_filter.h"

#include <algorithm>
#include <array>
#include <optional>

#include "site/core/comparable_name.h"
#include "site/core/utf8.h"
#include "site/core/visible_text.h"

namespace korvex::site {
namespace {

constexpr std::array<std::string_view, 4> kKeys{"page", "vendor", "q", "v"};

// Digits only, and at most six of them, so stoi stays in range: "007" gives 7, while "0", "-1" and
// "1000000" give nullopt. The six-digit limit has to agree with kMaxPageNumber.
std::optional<int> PageNumber(std::string_view text) {
  if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int page = std::stoi(std::string(text));
  if (page < 1) return std::nullopt;
  return page;
}

}  // namespace

std::variant<TableFilter, Rejection> CheckTableQuery(const QueryFields& query) {
  TableFilter filter;
  std::array<bool, kKeys.size()> seen{};
  for (const auto& [key, raw] : query) {
    if (!key) return Rejection{"query", "has a key that is not correctly percent-encoded"};
    const auto known = std::find(kKeys.begin(), kKeys.end(), *key);
    // Skipped before the value is looked at, so a badly encoded value under an unknown key refuses
    // nothing.
    if (known == kKeys.end()) continue;
    bool& repeated = seen[static_cast<std::size_t>(known - kKeys.begin())];
    if (repeated) return Rejection{*key, "is given more than once"};
    repeated = true;

    if (!raw) return Rejection{*key, "is not correctly percent-encoded"};
    // Comes before the two checks because they read UTF-8.
    const std::string value = ToUtf8(*raw);
    if (HasControlCharacter(value)) return Rejection{*key, "holds a control character"};
    if (HasDirectionControl(value))
      return Rejection{*key, "holds a direction override or isolate, which would turn the text around"};
    if (*key == "page") {
      const auto page = PageNumber(value);
      if (!page) return Rejection{"page", "must be a page number from 1 to " + std::to_string(kMaxPageNumber)};
      filter.page = *page;
    } else if (*key == "vendor") {
      filter.vendor = value;  // as typed, and so shown; the store compares it
    } else if (*key == "q") {
      filter.search = value;
    } else {
      filter.thanks = value == "ex";
    }
  }
  return filter;
}

}  // namespace korvex::site
