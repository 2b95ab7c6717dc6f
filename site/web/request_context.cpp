#include "site/web/request_context.h"

#include <cctype>

#include "site/web/pages.h"

namespace korvex::site {
namespace {

bool IsUnreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

// The path with its %XX escapes decoded ("+" stays a plus sign in a path).
std::optional<std::string> DecodePath(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    if (i + 2 >= path.size() || !std::isxdigit(static_cast<unsigned char>(path[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(path[i + 2])))
      return std::nullopt;
    const char decoded = static_cast<char>(std::stoi(std::string(path.substr(i + 1, 2)), nullptr, 16));
    if (IsUnreserved(decoded)) return std::nullopt;
    out += decoded;
    i += 2;
  }
  return out;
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
