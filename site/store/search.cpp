#include "site/store/search.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "site/core/store_error.h"
#include "site/store/columns.h"
#include "site/store/count_span.h"
#include "site/store/count_sql.h"
#include "site/store/page_sql.h"
#include "site/store/scopes.h"
#include "site/store/search_sql.h"

namespace korvex::site {
namespace {

using db::Value;

std::int64_t Total(const Counts& counts) {
  std::int64_t total = 0;
  for (const auto& [key, count] : counts) total += count;
  return total;
}

}  // namespace

// The cost follows the side of the names counted, which is never more than
// half of them, and the rows of the one or two bands the page spans, never
// the depth of the page nor the table's size.
std::vector<TableRow> SearchPage(db::Transaction& t, const SqlDialect& dialect, const TableQuery& q,
                                 std::int64_t offset, TablePage& page) {
  const sql::SearchStatements& statements = dialect.search;
  const std::string folded = SearchFold(q.search);
  const bool by_vendor = !q.vendor.empty();
  const auto with_vendor = [&](std::vector<Value> params) {
    if (by_vendor) params.emplace_back(q.vendor);
    return params;
  };
  const auto names = db::First(t.Query(statements.names_holding, {folded}), sql::DecodeNamesHolding);
  if (!names) throw StoreError("the count of the names holding a term gave no row");
  if (names->holding == 0) return {};
  // The fewer names are counted; the others' rows are the scope's less
  // those of the names not holding the term.
  const sql::NameSide side{names->holding * 2 <= names->all, by_vendor};
  const std::int64_t sign = side.holding ? 1 : -1;
  const std::string scope = by_vendor ? sql::VendorScope(q.vendor) : std::string(sql::kScopeAll);
  Counts bands;
  for (const auto& zone : db::Decoded(t.Query(statements.Bands(side), with_vendor({folded})), sql::DecodeZoneCounts))
    for (std::int64_t band = 0; band < sql::kBandsPerZone; ++band)
      bands[zone.zone * sql::kBandsPerZone + band] += sign * zone.bands[static_cast<std::size_t>(band)];
  if (!side.holding) {
    // The table's bands are kept; a vendor's are summed from its speeds.
    const db::Rows scope_bands = sql::HasBands(scope) ? t.Query(sql::kBandsOf, {sql::BandScope(scope)})
                                                      : t.Query(sql::BandsOfScope(), {scope});
    for (const auto& band : db::Decoded(scope_bands, sql::DecodeBandCount)) bands[band.band] += band.machines;
  }
  const std::int64_t total = Total(bands);
  page.total = std::min(total, kSearchCountBound);
  page.more_than_total = total > kSearchCountBound;
  const auto in_bands = SpanOf(bands, offset, kRowsPerPage);
  if (!in_bands) return {};

  // The page's speeds, from the rows per speed of the bands it spans.
  const std::int64_t lowest = in_bands->last * sql::kBandWidth;
  const std::int64_t highest = (in_bands->first + 1) * sql::kBandWidth - 1;
  const auto read = t.QueryEach({{statements.Speeds(side), with_vendor({folded, lowest, highest})},
                                  {sql::kCountsBetween, {scope, lowest, highest}}});
  Counts speeds;
  for (const auto& speed : db::Decoded(read[0], sql::DecodeSpeedRows)) speeds[speed.speed] += sign * speed.rows;
  Counts scope_speeds;
  for (const auto& count : db::Decoded(read[1], sql::DecodeSpeedCount)) scope_speeds[count.speed] = count.machines;
  if (!side.holding)
    for (const auto& [speed, rows] : scope_speeds) speeds[speed] += rows;
  const auto at = SpanOf(speeds, in_bands->skip, kRowsPerPage);
  if (!at) return {};
  // The page's speeds are read whole when they hold fewer of the scope's
  // rows than twice the names holding the term, each of which costs a
  // look-up of its own: always when most names hold it.
  std::int64_t within = 0;
  for (auto it = scope_speeds.lower_bound(at->first); it != scope_speeds.end() && it->first >= at->last; ++it)
    within += it->second;
  if (side.holding && within > 2 * names->holding)
    return db::Decoded(t.Query(statements.Page(by_vendor),
                               with_vendor({folded, at->last, at->first, std::int64_t{kRowsPerPage}, at->skip})),
                       sql::DecodeTableRow);
  std::vector<TableRow> rows;
  std::int64_t skip = at->skip;
  for (auto& r : db::Decoded(t.Query(sql::RowsWithin(by_vendor), with_vendor({at->last, at->first})),
                             sql::DecodeRowWithin)) {
    if (SearchFold(r.cpu_name).find(folded) == std::string::npos) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    rows.push_back(std::move(r.row));
    if (rows.size() == kRowsPerPage) break;
  }
  return rows;
}

std::vector<std::pair<std::string, std::string>> FindProcessorsIn(db::Transaction& t, const SqlDialect& dialect,
                                                                   const std::string& search, int limit) {
  std::vector<std::pair<std::string, std::string>> found;
  for (auto& p : db::Decoded(t.Query(dialect.search.find_processors, {SearchFold(search), std::int64_t{limit}}),
                             sql::DecodeFoundProcessor))
    found.emplace_back(std::move(p.id), std::move(p.name_sent));
  return found;
}

void CountNameBand(NameBandChanges& changes, const std::string& name, const std::string& vendor, std::int64_t speed,
                   std::int64_t change) {
  changes[{name, vendor, sql::BandOf(speed)}] += change;
}

void ApplyNameBandChanges(db::Transaction& t, const NameBandChanges& changes) {
  for (const auto& [key, change] : changes) {
    if (change == 0) continue;
    const auto& [name, vendor, band] = key;
    const std::int64_t zone = band / sql::kBandsPerZone;
    t.Send(sql::ChangeNameBand(static_cast<int>(band % sql::kBandsPerZone)), {name, vendor, zone, change});
    if (change < 0) t.Send(sql::DropEmptyNameZone(), {name, vendor, zone});
  }
}

void RebuildNameBands(db::Transaction& t) {
  t.Execute(sql::kClearNameZones);
  t.Execute(sql::FillNameZones());
}

}  // namespace korvex::site
