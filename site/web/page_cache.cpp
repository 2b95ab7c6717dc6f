#include "site/web/page_cache.h"

namespace korvex::site {

std::optional<std::string> PageCache::Find(const TableFilter& filter) const {
  const std::string key = KeyOf(filter);
  const std::lock_guard lock(mutex_);
  const auto found = pages_.find(key);
  if (found == pages_.end()) return std::nullopt;
  return found->second;
}

void PageCache::Keep(const TableFilter& filter, const std::string& page) {
  std::string key = KeyOf(filter);
  const std::lock_guard lock(mutex_);
  if (pages_.size() < kMaxPages) pages_.emplace(std::move(key), page);
}

// A vendor and a search are checked text without a line break, so lines keep
// the parts apart.
std::string PageCache::KeyOf(const TableFilter& filter) {
  return filter.vendor + '\n' + filter.search + '\n' + std::to_string(filter.page) + (filter.thanks ? "\nthanks" : "");
}

}  // namespace korvex::site
