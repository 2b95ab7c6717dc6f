/*
 * Learns from a running site which pages it has, then hands out random addresses among them. The
 * constructor does all the requests through the scores API: it samples table pages for vendors,
 * processors and results, then asks how many pages each vendor and search term has. Next only
 * draws from those stored lists and sends nothing, so the addresses reflect the site as it was at
 * construction.
 */
#include "bench/distinct_addresses.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "bench/search_terms.h"

namespace korvex::bench {
namespace {

constexpr long kRowsPerPage = 50;
constexpr long kExactPages = 20;      // a search's ranks and count are exact this far (1000 rows)
constexpr long kDeepestSearch = 200;  // the deepest search page asked for
constexpr int kSampledPages = 200;    // random table pages read for the ids of their rows
constexpr unsigned kDeepShare = 10;   // one search in ten goes past page 20

// Rounds up, and an empty list still has one page: 0 and 50 rows give 1, 51 rows give 2.
long PagesOf(long rows) { return std::max(1L, (rows + kRowsPerPage - 1) / kRowsPerPage); }

// Both ends are included, and last must not be below first. For 21 to 200 the remainder is taken
// by 180, giving 0 to 179 to add to 21. Plain remainders keep the sequence for a seed the same
// with every standard library.
long Uniform(std::mt19937_64& random, long first, long last) {
  return first + static_cast<long>(random() % static_cast<std::uint64_t>(last - first + 1));
}

// The list must not be empty, as the remainder is taken by its size. The reference points into the
// list.
template <typename T>
const T& Pick(std::mt19937_64& random, const std::vector<T>& from) {
  return from[random() % from.size()];
}

// The query is either empty or ends in "&", as Pair leaves it, because the page parameter is
// appended directly. A failed request, a status other than 200 or a malformed body throws, which
// ends the construction.
nlohmann::json Scores(httplib::Client& client, const std::string& query, long page) {
  const std::string target = "/api/v1/scores?" + query + "page=" + std::to_string(page);
  const auto res = client.Get(target.c_str());
  if (!res) throw std::runtime_error(target + ": " + httplib::to_string(res.error()));
  if (res->status != 200) throw std::runtime_error(target + ": " + std::to_string(res->status) + " " + res->reason);
  return nlohmann::json::parse(res->body);
}

std::string Pair(const char* key, std::string_view value) {
  return std::string(key) + "=" + httplib::detail::encode_query_param(std::string(value)) + "&";
}

}  // namespace

const char* TitleOf(PageKind kind) {
  switch (kind) {
    case PageKind::kTable: return "table pages";
    case PageKind::kVendor: return "vendor pages";
    case PageKind::kSearch: return "searches";
    case PageKind::kProcessor: return "processor pages";
    case PageKind::kResult: return "result pages";
    case PageKind::kApi: return "api/v1/scores";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

DistinctAddresses::DistinctAddresses(httplib::Client& client, std::uint64_t seed) {
  rows_ = Scores(client, "", 1).at("total").get<long>();
  table_.pages = PagesOf(rows_);
  std::mt19937_64 random(seed);
  // Sets drop the ids that repeat across sampled pages and keep them sorted, so the lists do not
  // depend on the order in which rows were met.
  std::set<std::string> vendors, processors, results;
  // The last page too: the small vendors' old processors sit at the bottom
  // of the table, where random pages seldom fall.
  for (int i = 0; i <= kSampledPages; ++i) {
    const nlohmann::json page = Scores(client, "", i < kSampledPages ? Uniform(random, 1, table_.pages) : table_.pages);
    for (const auto& row : page.at("rows")) {
      vendors.insert(row.at("vendor").get<std::string>());
      processors.insert(row.at("processor").get<std::string>());
      results.insert(row.at("result").get<std::string>());
    }
  }
  // Each row read adds to all three sets, so this one check also guarantees that Pick has vendors
  // and processors to choose from.
  if (results.empty()) throw std::runtime_error("the site holds no scores");
  processors_.assign(processors.begin(), processors.end());
  results_.assign(results.begin(), results.end());
  for (const std::string& vendor : vendors) {
    const std::string query = Pair("vendor", vendor);
    vendors_.push_back({query, PagesOf(Scores(client, query, 1).at("total").get<long>())});
  }
  for (std::string_view term : kSearchTerms) {
    SearchPages search{Pair("q", term)};
    const auto first = Scores(client, search.query, 1);
    const long total = first.at("total").get<long>();
    // With an exact total, 420 rows give 9 pages, and shallow and deep are both 9, so Next has no
    // deep range to draw from.
    if (!first.at("more_than_total").get<bool>()) {
      search.shallow = std::min(kExactPages, PagesOf(total));
      search.deep = PagesOf(total);
    } else {  // more than the exact count: the deepest page that still has rows
      search.shallow = kExactPages;
      search.deep = kExactPages;
      // Tries pages 200, 100, 50 and 25, and stops at the first with rows. If the rows end at page
      // 90, deep becomes 50: a page known to exist, not necessarily the last. If all four are
      // empty, deep stays at 20.
      for (long page = kDeepestSearch; page > kExactPages; page /= 2) {
        if (!Scores(client, search.query, page).at("rows").empty()) {
          search.deep = page;
          break;
        }
      }
    }
    searches_.push_back(search);
  }
}

// Changes nothing but the caller's generator, so callers holding their own generators can share
// one object.
std::string DistinctAddresses::Next(PageKind kind, std::mt19937_64& random) const {
  switch (kind) {
    case PageKind::kTable: return "/korvex/cpulist.php?page=" + std::to_string(Uniform(random, 1, table_.pages));
    case PageKind::kVendor: {
      const Pages& vendor = Pick(random, vendors_);
      return "/korvex/cpulist.php?" + vendor.query + "page=" + std::to_string(Uniform(random, 1, vendor.pages));
    }
    case PageKind::kSearch: {
      const SearchPages& search = Pick(random, searches_);
      // The one-in-ten draw is made only for searches that have deeper pages, so the share among
      // all searches can be lower.
      const bool deep = search.deep > search.shallow && random() % kDeepShare == 0;
      const long page = deep ? Uniform(random, search.shallow + 1, search.deep) : Uniform(random, 1, search.shallow);
      return "/korvex/cpulist.php?" + search.query + "page=" + std::to_string(page);
    }
    case PageKind::kProcessor: return "/korvex/processor/" + Pick(random, processors_);
    case PageKind::kResult: return "/korvex/result/" + Pick(random, results_);
    case PageKind::kApi: return "/api/v1/scores?page=" + std::to_string(Uniform(random, 1, table_.pages));
  }
  return "/";
}

std::string DistinctAddresses::Describe() const {
  // Starts at 1, the lowest page number, so the text stays sensible even without searches.
  long deepest = 1;
  for (const auto& s : searches_) deepest = std::max(deepest, s.deep);
  return std::to_string(rows_) + " rows on " + std::to_string(table_.pages) + " pages; " +
         std::to_string(vendors_.size()) + " vendors; " + std::to_string(searches_.size()) +
         " searches (pages to " + std::to_string(deepest) + "); " + std::to_string(processors_.size()) +
         " processors and " + std::to_string(results_.size()) + " results known";
}

}  // namespace korvex::bench
