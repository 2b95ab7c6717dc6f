#pragma once
// The site's addresses as one table: each route a method, a path pattern and
// the handler that answers it. A pattern is a path, or a path ending in "*",
// which stands for the rest of the path (empty included) and reaches the
// handler as the context's `tail`.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "site/web/answer.h"
#include "site/web/request_context.h"

namespace korvex::site {

// Work a handler hands back to be done on the store's pool, under a time limit.
struct StoreWork {
  std::function<Answer()> run;   // may throw StoreError
  std::function<void()> undo;    // called once when the work ends in a 5xx answer
  std::string root;              // from the request's folder to the site's root
  std::string what;              // "GET /korvex/cpulist.php", for the log
  bool submission = false;       // a refusal then says the table takes no scores now
};

using Handled = std::variant<Answer, StoreWork>;

// Work for the store's pool, leading back to the root of the context's path
// and logged as its request.
StoreWork Work(const RequestContext& context, std::function<Answer()> run);

enum class Verb {
  kRead,  // GET, and HEAD answered alike
  kGet,   // GET alone: the answer changes the table, which a link checker's HEAD must not
  kPost,
};

struct Route {
  Verb verb;
  std::string_view pattern;
  std::function<Handled(const RequestContext&)> handle;
};

struct RouteMatch {
  const Route* route = nullptr;  // nullptr when none takes this method at this path
  std::string tail;
  std::string allow;  // the methods the path takes ("GET, HEAD, POST"); empty when no route has it
};

RouteMatch FindRoute(const std::vector<Route>& routes, std::string_view method, std::string_view path);

}  // namespace korvex::site
