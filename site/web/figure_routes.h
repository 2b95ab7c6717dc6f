#pragma once
// The handlers of the pages about processors and results (their routes are
// declared in site_handler.cpp):
//   /korvex/processor/ID[?page=N]   /korvex/compare?a=ID&b=ID  (or &q=TEXT)
//   /korvex/result/ID   /korvex/delete/TOKEN (GET shows, POST deletes)
// A malformed id or query is answered 400, an unknown one 404, both plain.
// The id or token is the context's tail.

#include <functional>

#include "site/core/store.h"
#include "site/web/request_context.h"
#include "site/web/routes.h"

namespace korvex::site {

Handled ProcessorRoute(Store& store, const RequestContext& context);
Handled CompareRoute(Store& store, const RequestContext& context);
Handled ResultRoute(Store& store, const RequestContext& context);
// What the private link deletes, and a form that POSTs to it.
Handled DeleteLinkRoute(Store& store, const RequestContext& context);
// The POST that deletes; `table_changed` is called after a deletion, before its answer.
Handled DeleteRoute(Store& store, const RequestContext& context, std::function<void()> table_changed);

}  // namespace korvex::site
