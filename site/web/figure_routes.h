#pragma once
// The addresses about processors and results, as pages and as JSON:
//   /korvex/processor/ID[?page=N]   /korvex/compare?a=ID&b=ID  (or &q=TEXT)
//   /korvex/result/ID   /korvex/delete/TOKEN (GET shows, POST deletes)
//   /api/v1/scores?page=&vendor=&q=  /api/v1/processors/ID  /api/v1/results/ID
// A malformed id or query is answered 400, an unknown one 404, both plain.

#include <functional>
#include <optional>
#include <string>

#include "site/core/store.h"
#include "site/web/request.h"
#include "site/web/site_handler.h"

namespace korvex::site {

// nullopt when `path` is none of these addresses. `root` leads from the
// path's folder to the site's root. `table_changed` is called after a
// deletion, before its answer.
std::optional<Handled> RouteFigures(Store& store, const Request& request, const std::string& path,
                                    const std::string& root, std::function<void()> table_changed);

}  // namespace korvex::site
