/*
 * Turns a raw query into pairs in two steps: ReadQuery splits before it decodes, so an escaped "&"
 * or "=" stays part of its text, and CleanQuery then accepts all the fields or none.
 */
#include "site/web/query.h"

#include "site/core/utf8.h"
#include "text/percent.h"

namespace korvex::site {
namespace {

std::optional<std::string> QueryDecode(std::string_view escaped) {
  return text::PercentDecode(escaped, text::PlusSign::kBlank);
}

}  // namespace

QueryFields ReadQuery(std::string_view query) {
  QueryFields fields;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (piece.empty()) continue;
    // Only the first "=" divides a piece: "q=a=b" gives the key "q" and the value "a=b".
    const std::size_t eq = piece.find('=');
    fields.push_back({QueryDecode(piece.substr(0, eq)),
                      QueryDecode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1))});
  }
  return fields;
}

std::optional<std::vector<QueryPair>> CleanQuery(const QueryFields& fields) {
  std::vector<QueryPair> pairs;
  for (const auto& [key, value] : fields) {
    if (!key || !value) return std::nullopt;
    pairs.emplace_back(*key, ToUtf8(*value));
    // Checked after decoding, since an escape such as "%0A" shows no control character before it.
    if (HasControlCharacter(pairs.back().second)) return std::nullopt;
  }
  return pairs;
}

std::optional<std::string> FirstValue(const std::vector<QueryPair>& pairs, std::string_view key) {
  for (const auto& [k, v] : pairs)
    if (k == key) return v;
  return std::nullopt;
}

}  // namespace korvex::site
