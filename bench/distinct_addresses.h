#pragma once
// Addresses of a seeded site, chosen at random per request the way visitors
// and crawlers spread over it: table pages from the first to the last,
// vendor pages, searches on their pages, processor pages, result pages and
// the JSON table's pages. What exists is learnt over HTTP first (the table's
// size, each vendor's and each search's, and the ids of the rows on random
// pages), so any site holding any import can be driven.

#include <httplib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace korvex::bench {

enum class PageKind { kTable, kVendor, kSearch, kProcessor, kResult, kApi };
inline constexpr PageKind kPageKinds[] = {PageKind::kTable,     PageKind::kVendor, PageKind::kSearch,
                                          PageKind::kProcessor, PageKind::kResult, PageKind::kApi};
const char* TitleOf(PageKind kind);

class DistinctAddresses {
 public:
  // Reads the site through `client`; the pages it samples for ids are drawn from `seed`.
  // Throws std::runtime_error when the site does not answer as expected.
  DistinctAddresses(httplib::Client& client, std::uint64_t seed);

  std::string Next(PageKind kind, std::mt19937_64& random) const;
  // "N rows on P pages; V vendors; S searches; I processors and R results known".
  std::string Describe() const;

 private:
  struct Pages {
    std::string query;  // "vendor=...&" or "q=...&", empty for the whole table
    long pages = 1;     // the last page asked for
  };
  // A search's pages: 1 to 20 (the exact counts' reach) most of the time, deeper now and then.
  struct SearchPages {
    std::string query;
    long shallow = 1;
    long deep = 1;
  };

  long rows_ = 0;
  Pages table_;
  std::vector<Pages> vendors_;
  std::vector<SearchPages> searches_;
  std::vector<std::string> processors_;
  std::vector<std::string> results_;
};

}  // namespace korvex::bench
