/*
 * Picks the handler for a method and path in one pass over the table. The first matching route
 * that takes the method wins, while later matches still add to the allowed methods. An empty
 * `allow` thus means an unknown path, and a filled one without a route a refused method.
 */
#include "site/web/routes.h"

#include <array>
#include <optional>

namespace korvex::site {
namespace {

bool Takes(Verb verb, std::string_view method) {
  switch (verb) {
    case Verb::kRead: return method == "GET" || method == "HEAD";
    case Verb::kGet: return method == "GET";
    case Verb::kPost: return method == "POST";
  }
  return false;
}

// The tail `path` leaves past `pattern`, or nullopt when it does not match.
std::optional<std::string> Match(std::string_view pattern, std::string_view path) {
  if (!pattern.ends_with('*')) return pattern == path ? std::optional<std::string>("") : std::nullopt;
  pattern.remove_suffix(1);
  if (!path.starts_with(pattern)) return std::nullopt;
  return std::string(path.substr(pattern.size()));
}

}  // namespace

StoreWork Work(const RequestContext& context, std::function<Answer()> run) {
  return StoreWork{std::move(run), [] {}, context.root, context.What(), false};
}

RouteMatch FindRoute(const std::vector<Route>& routes, std::string_view method, std::string_view path) {
  RouteMatch found;
  std::array<bool, 3> verbs{};  // kRead, kGet, kPost: those the path takes
  for (const Route& route : routes) {
    auto tail = Match(route.pattern, path);
    if (!tail) continue;
    verbs[static_cast<std::size_t>(route.verb)] = true;
    if (found.route == nullptr && Takes(route.verb, method)) {
      // Points into `routes`, so the table must outlive the match and stay unchanged.
      found.route = &route;
      found.tail = std::move(*tail);
    }
  }
  const bool get = verbs[0] || verbs[1];
  found.allow = std::string(get ? "GET" : "") + (verbs[0] ? ", HEAD" : "") + (verbs[2] ? (get ? ", POST" : "POST") : "");
  return found;
}

}  // namespace korvex::site
