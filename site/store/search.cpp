#include "site/store/search.h"

#include <algorithm>
#include <optional>

#include "site/store/schema.h"
#include "site/store/search_sql.h"

namespace korvex::site {
namespace {

using db::Integer;
using db::Text;
using db::Value;

const sql::SearchStatements& StatementsOf(db::Dialect dialect) {
  return dialect == db::Dialect::kSqlite ? sql::SqliteSearch() : sql::PostgresqlSearch();
}

// Where a page of the term's rows stands among its bands: the highest band
// it takes rows from, how many of the term's rows stand before it in that
// band, and the lowest band it reaches.
struct PageBands {
  std::int64_t first = 0;
  std::int64_t skip = 0;
  std::int64_t last = 0;
};

}  // namespace

db::Rows SearchPage(db::Transaction& t, db::Dialect dialect, const TableQuery& q, std::int64_t offset,
                    TablePage& page) {
  const auto& statements = StatementsOf(dialect);
  const std::string folded = SearchFold(q.search);
  const bool by_vendor = !q.vendor.empty();
  std::vector<Value> params{folded};
  if (by_vendor) params.emplace_back(q.vendor);
  // The bands come highest first; the term's rows are counted down them.
  std::int64_t total = 0;
  std::optional<PageBands> at;
  const std::int64_t end = offset + kRowsPerPage;
  for (const auto& r : t.Query(by_vendor ? statements.bands_of_vendor : statements.bands, params)) {
    const std::int64_t band = Integer(r[0]);
    const std::int64_t rows = Integer(r[1]);
    if (!at && total + rows > offset) at = PageBands{band, offset - total, band};
    if (at && total < end) at->last = band;
    total += rows;
  }
  page.total = std::min(total, kSearchCountBound);
  page.more_than_total = total > kSearchCountBound;
  if (!at) return {};
  std::vector<Value> range{folded, at->last * sql::kBandWidth, (at->first + 1) * sql::kBandWidth - 1,
                           std::int64_t{kRowsPerPage}, at->skip};
  if (by_vendor) range.emplace_back(q.vendor);
  return t.Query(by_vendor ? statements.page_of_vendor : statements.page, range);
}

std::vector<std::pair<std::string, std::string>> FindProcessorsIn(db::Transaction& t, db::Dialect dialect,
                                                                   const std::string& search, int limit) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& r : t.Query(StatementsOf(dialect).find_processors, {SearchFold(search), std::int64_t{limit}}))
    found.emplace_back(Text(r[0]), Text(r[1]));
  return found;
}

void CountNameBand(NameBandChanges& changes, const std::string& name, const std::string& vendor, std::int64_t speed,
                   std::int64_t change) {
  changes[{name, vendor, speed / sql::kBandWidth}] += change;
}

void ApplyNameBandChanges(db::Transaction& t, const NameBandChanges& changes) {
  for (const auto& [key, change] : changes) {
    if (change == 0) continue;
    const auto& [name, vendor, band] = key;
    t.Send(sql::kChangeNameBand, {name, vendor, band, change});
    if (change < 0) t.Send(sql::kDropEmptyNameBand, {name, vendor, band});
  }
}

std::string NameBandTable(db::Dialect dialect) { return StatementsOf(dialect).name_band_table; }

void RebuildNameBands(db::Transaction& t) {
  t.Execute(sql::kClearNameBands);
  t.Execute(sql::FillNameBands());
}

}  // namespace korvex::site
