#include "site/web/request_context.h"

#include <cstdint>

#include "site/web/pages.h"
#include "text/hex.h"
#include "text/percent.h"

namespace korvex::site {
namespace {

// The path with its %XX escapes decoded ("+" stays a plus sign in a path);
// nullopt for a bad escape, and for an escaped letter, digit or "-._~": such
// a path names a page robots.txt keeps crawlers from in a spelling it does not.
std::optional<std::string> DecodePath(std::string_view path) {
  for (std::size_t at = path.find('%'); at != std::string_view::npos; at = path.find('%', at + 1)) {
    const auto escaped = text::ParseHex<std::uint8_t>(path.substr(at + 1, 2));
    if (escaped && text::IsUnreserved(static_cast<char>(*escaped))) return std::nullopt;
  }
  return text::PercentDecode(path, text::PlusSign::kItself);
}

}  // namespace

std::optional<RequestContext> RequestContext::Read(const Request& request, std::string client) {
  const std::string_view target = request.target;
  const std::size_t mark = target.find('?');
  auto path = DecodePath(target.substr(0, mark));
  if (!path || !path->starts_with('/')) return std::nullopt;
  QueryFields fields = ReadQuery(mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1));
  auto query = CleanQuery(fields);
  std::string root = RootOf(*path);
  return RequestContext{request, std::move(client), std::move(*path), std::move(root), std::move(fields), std::move(query), {}};
}

}  // namespace korvex::site
