#pragma once
// The handlers of the JSON API (their routes are declared in
// site_handler.cpp): /api/v1/scores?page=&vendor=&q=, /api/v1/processors/ID,
// /api/v1/results/ID, the id being the context's tail. Errors are JSON too.

#include "site/core/store.h"
#include "site/web/request_context.h"
#include "site/web/routes.h"

namespace korvex::site {

Handled ScoresApiRoute(Store& store, const RequestContext& context);
Handled ProcessorApiRoute(Store& store, const RequestContext& context);
Handled ResultApiRoute(Store& store, const RequestContext& context);

}  // namespace korvex::site
