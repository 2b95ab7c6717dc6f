#pragma once
// Table pages kept as made, by the filter that made them, for as long as the
// chart they show is reused. Bounded, so that many different filters cannot
// make it grow: past the bound, pages are made and not kept.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "site/core/table_filter.h"

namespace korvex::site {

class PageCache {
 public:
  static constexpr std::size_t kMaxPages = 256;

  std::optional<std::string> Find(const TableFilter& filter) const;
  void Keep(const TableFilter& filter, const std::string& page);

 private:
  static std::string KeyOf(const TableFilter& filter);

  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;
};

}  // namespace korvex::site
