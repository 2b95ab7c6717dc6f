#include "site/web/query.h"

#include "site/core/utf8.h"

namespace korvex::site {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

QueryFields ReadQuery(std::string_view query) {
  QueryFields fields;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    fields.push_back({PercentDecode(piece.substr(0, eq)),
                      PercentDecode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1))});
  }
  return fields;
}

std::optional<std::vector<QueryPair>> CleanQuery(const QueryFields& fields) {
  std::vector<QueryPair> pairs;
  for (const auto& [key, value] : fields) {
    if (!key || !value) return std::nullopt;
    pairs.emplace_back(*key, ToUtf8(*value));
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
