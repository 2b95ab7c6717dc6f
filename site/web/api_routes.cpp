/*
 * Answers the open-data requests for the table, one processor and one result. Each handler checks
 * its input first and refuses a malformed one with a 400 without touching the store; the store is
 * read only inside the function given to Work. Errors go through JsonAnswer too, so they carry the
 * same headers as the data.
 */
#include "site/web/api_routes.h"

#include "site/core/public_id.h"
#include "site/core/table_filter.h"
#include "site/web/api.h"

namespace korvex::site {
namespace {

// Anyone's page may read the open data.
Answer JsonAnswer(const Json& json, unsigned status = 200) {
  Answer a = Content(JsonText(json), kJsonType, status);
  a.SetHeader("Access-Control-Allow-Origin", "*");
  a.SetHeader("Link", kOpenDataLicenceLink);
  return a;
}

}  // namespace

Handled ScoresApiRoute(Store& store, const RequestContext& context) {
  // The same rules as the table's own address.
  const auto checked = CheckTableQuery(context.fields);
  if (const auto* rejection = std::get_if<Rejection>(&checked))
    return JsonAnswer(ErrorJson(rejection->key + " " + rejection->reason), 400);
  const auto& filter = std::get<TableFilter>(checked);
  // The query is built as the lambda's own value because filter refers into a local of this
  // function. The store is held by reference and must outlive the work.
  return Work(context, [&store, query = TableQuery{filter.vendor, filter.search, filter.page}] {
    return JsonAnswer(ScoresJson(store.Table(query), query.page));
  });
}

Handled ProcessorApiRoute(Store& store, const RequestContext& context) {
  if (!IsProcessorId(context.tail)) return JsonAnswer(ErrorJson("malformed processor id"), 400);
  return Work(context, [&store, id = context.tail] {
    // A well-formed id that the store does not know gives a 404, unlike the 400 above.
    const auto facts = store.Processor(id);
    return facts ? JsonAnswer(ProcessorJson(*facts)) : JsonAnswer(ErrorJson("no such processor"), 404);
  });
}

Handled ResultApiRoute(Store& store, const RequestContext& context) {
  if (!IsResultId(context.tail)) return JsonAnswer(ErrorJson("malformed result id"), 400);
  return Work(context, [&store, id = context.tail] {
    const auto facts = store.Result(id);
    return facts ? JsonAnswer(ResultJson(*facts)) : JsonAnswer(ErrorJson("no such result"), 404);
  });
}

}  // namespace korvex::site
